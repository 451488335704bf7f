/*
 * Builds the settings from a locale and keeps one shared copy, handed out by reference, so a
 * reload reaches whoever asks next.
 */
#include "db/FormatSettings.h"

#include <QLocale>

namespace db {

FormatSettings formatSettingsOf(const QLocale& locale, const QString& shortDatePattern) {
    FormatSettings settings;
    settings.decimalSeparator = locale.decimalPoint().at(0);
    // at(0) needs a non-empty text, so a locale without a group separator gets a blank.
    settings.thousandSeparator =
        locale.groupSeparator().isEmpty() ? QChar(QLatin1Char(' ')) : locale.groupSeparator().at(0);
    settings.shortDatePattern = shortDatePattern;
    // Removes the time zone mark: "HH:mm:ss t" becomes "HH:mm:ss".
    settings.longTimeFormat = locale.timeFormat(QLocale::LongFormat).remove(QLatin1String(" t")).trimmed();
    return settings;
}

FormatSettings& formatSettings() {
    static FormatSettings settings = formatSettingsOf(QLocale::system(), FormatSettings().shortDatePattern);
    return settings;
}

void reloadFormatSettingsFromLocale() {
    FormatSettings& settings = formatSettings();
    settings = formatSettingsOf(QLocale::system(), settings.shortDatePattern);
}

} // namespace db
