#pragma once
// Module-wide regional settings used by display texts, numeric edits and report formats. The
// separators and the long time format come from the workstation's locale; the short date pattern
// is fixed by the module at load.

#include <QChar>
#include <QString>

class QLocale;

namespace db {

struct FormatSettings {
    QChar decimalSeparator = QLatin1Char('.');
    QChar thousandSeparator = QLatin1Char(',');
    QString shortDatePattern = QStringLiteral("dd/MM/yyyy"); // Qt date-format syntax
    QString longTimeFormat = QStringLiteral("HH:mm:ss");     // Qt time-format syntax
};

// What a workstation running under this locale uses: its separators and long time format, with the
// given short date pattern.
FormatSettings formatSettingsOf(const QLocale& locale,
                                const QString& shortDatePattern = FormatSettings().shortDatePattern);

// The settings in force. The first call reads the workstation's locale (LC_NUMERIC / LC_TIME through
// QLocale::system()).
FormatSettings& formatSettings();

// Re-reads the workstation's locale; the short date pattern is kept.
void reloadFormatSettingsFromLocale();

} // namespace db
