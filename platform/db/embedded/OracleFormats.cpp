/*
 * Converts dates and numbers between their C++ values and the text forms of the embedded server.
 * Dates go through one fixed 19-character form, and reading one back tests first the shape and
 * then the calendar. Numbers follow the session's decimal separator both ways, and text that is no
 * number ends in ORA-01722.
 */
#include "db/embedded/OracleFormats.h"

#include "db/DatabaseError.h"
#include "db/WallClock.h"

#include <cmath>

namespace db::embedded {

namespace {

[[noreturn]] void invalidNumber() {
    throw DatabaseError::oracle(1722, QStringLiteral("invalid number"));
}

} // namespace

QString canonicalDate(const QDateTime& value) {
    return value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

bool looksLikeCanonicalDate(const char* s, int n) {
    static const char shape[] = "0000-00-00 00:00:00";
    if (n != 19)
        return false;
    for (int i = 0; i < 19; ++i) {
        if (shape[i] == '0' ? (s[i] < '0' || s[i] > '9') : s[i] != shape[i])
            return false;
    }
    return true;
}

std::optional<QDateTime> parseCanonicalDate(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    // The shape test also guarantees plain ASCII, so byte and character positions agree when the
    // text is cut below. "2024-13-45 00:00:00" passes it and is left to the validity check.
    if (!looksLikeCanonicalDate(utf8.constData(), utf8.size()))
        return std::nullopt;
    const QDateTime value = wallClock(QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd")),
                                      QTime::fromString(text.mid(11), QStringLiteral("HH:mm:ss")));
    if (!value.isValid())
        return std::nullopt;
    return value;
}

QString formatNumberPlain(double value, const NationalSettings& nls) {
    if (std::fabs(value) < 1e15 && value == std::floor(value))
        return QString::number(static_cast<qlonglong>(value));
    QString text = QString::number(value, 'g', 15);
    // The leading zero goes while the separator is still a dot, which these tests look for: 0.5
    // becomes ".5" and then ",5" under a comma setting.
    if (text.startsWith(QLatin1String("0.")))
        text.remove(0, 1);
    else if (text.startsWith(QLatin1String("-0.")))
        text.remove(1, 1);
    text.replace(QLatin1Char('.'), nls.decimalSeparator);
    return text;
}

double parseNumber(const QString& rawText, const NationalSettings& nls) {
    const QString text = rawText.trimmed();
    QString plain;
    int i = 0;
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+')))
        plain += text.at(i++);
    bool digits = false, decimal = false;
    for (; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isDigit() && c.unicode() < 128) {
            plain += c;
            digits = true;
        } else if (c == nls.decimalSeparator && !decimal) {
            plain += QLatin1Char('.');
            decimal = true;
        } else {
            invalidNumber();
        }
    }
    // A sign or separator alone is no number, but ",5" reads as 0.5 where the comma is the
    // separator.
    if (!digits)
        invalidNumber();
    bool ok = false;
    const double value = plain.toDouble(&ok);
    if (!ok)
        invalidNumber();
    return value;
}

} // namespace db::embedded
