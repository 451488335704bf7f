/*
 * Converts field values to display text by walking a format string. formatValue() is the entry for
 * record values: it picks the number or date formatter from the value's type and otherwise returns
 * the ready-made text. The number formatter first reads the digit counts from the format, then
 * rounds, trims, pads, groups and signs, in that order; the date formatter handles one run of
 * equal letters at a time.
 */
#include "report/ValueFormat.h"

#include "db/FormatSettings.h"

#include <algorithm>
#include <cmath>

namespace report {

namespace {

bool isNumberFormat(const QString& format) {
    return format.contains(QLatin1Char('0')) || format.contains(QLatin1Char('#'));
}

// Counts from the right: in "1234567" separators go before indexes 1 and 4, where 6 and 3 digits
// remain. Expects digits only, without sign or decimals.
QString groupDigits(const QString& digits, QChar separator) {
    QString grouped;
    const int count = int(digits.size());
    for (int i = 0; i < count; ++i) {
        if (i > 0 && (count - i) % 3 == 0)
            grouped += separator;
        grouped += digits[i];
    }
    return grouped;
}

} // namespace

// Goes by the stored type, so a string holding digits is not numeric, and neither is a boolean.
bool isNumeric(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

// With "#,##0.00", 1234.5 becomes "1234.50", is split at the point and joined again with the
// module's separators around the groups "1", "234" and "50".
QString formatNumber(double value, const QString& format) {
    // Only the first section of a "positive;negative;zero" format is honoured; negatives get a sign.
    // Read in one pass: a long report formats every number of every line with it.
    bool grouping = false;
    // A comma counts only before the point, and its position there is irrelevant: groups are
    // always of three.
    bool afterPoint = false;
    int minIntegerDigits = 0;
    int minDecimals = 0;
    int optionalDecimals = 0;
    for (const QChar c : format) {
        if (c == QLatin1Char(';'))
            break;
        if (c == QLatin1Char('.'))
            afterPoint = true;
        else if (c == QLatin1Char(','))
            grouping = grouping || !afterPoint;
        else if (c == QLatin1Char('0'))
            ++(afterPoint ? minDecimals : minIntegerDigits);
        else if (c == QLatin1Char('#') && afterPoint)
            ++optionalDecimals;
    }

    // Rounds to the most decimals the format allows; the sign is left out until the end.
    const QString digits = QString::number(std::fabs(value), 'f', minDecimals + optionalDecimals);
    const qsizetype point = digits.indexOf(QLatin1Char('.'));
    QStringView integerDigits = QStringView(digits).left(point < 0 ? digits.size() : point);
    QStringView decimals = point < 0 ? QStringView() : QStringView(digits).mid(point + 1);
    // Drops zeros only from the optional places: 1.5 with "0.0##" goes from "1.500" to "1.5".
    while (decimals.size() > minDecimals && decimals.endsWith(QLatin1Char('0')))
        decimals.chop(1);
    // Without a required integer digit the lone zero goes, so 0.5 with "#.00" shows no digit
    // before the separator.
    if (integerDigits == QLatin1String("0") && minIntegerDigits == 0)
        integerDigits = QStringView();

    const db::FormatSettings& settings = db::formatSettings();
    QString text;
    text.reserve(integerDigits.size() * 4 / 3 + decimals.size() + 4);
    for (qsizetype padding = minIntegerDigits - integerDigits.size(); padding > 0; --padding)
        text += QLatin1Char('0');
    text += integerDigits;
    // Must come after padding, so padded zeros are grouped too, and before the decimals are added,
    // which would be counted as integer digits.
    if (grouping)
        text = groupDigits(text, settings.thousandSeparator);
    if (!decimals.isEmpty()) {
        text += settings.decimalSeparator;
        text += decimals;
    }
    // A negative that rounds to zero gets no minus: -0.001 with "0.00" prints as plain zero.
    const bool showsNonZero =
        std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c >= QLatin1Char('1') && c <= QLatin1Char('9'); });
    if (value < 0 && showsNonZero)
        text.prepend(QLatin1Char('-'));
    return text;
}

QString formatDateTime(const QDateTime& value, const QString& format) {
    const QDate date = value.date();
    const QTime time = value.time();
    QString text;
    bool afterHour = false;
    int i = 0;
    const int size = int(format.size());
    while (i < size) {
        const QChar c = format[i];
        // Quoted text is copied without its quotes; an unclosed quote runs to the end of the
        // format.
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const int close = int(format.indexOf(c, i + 1));
            const int end = close < 0 ? size : close;
            text += format.mid(i + 1, end - i - 1);
            i = end + 1;
            continue;
        }
        const QChar lower = c.toLower();
        int run = 1;
        while (i + run < size && format[i + run].toLower() == lower)
            ++run;
        const auto padded = [](int number, int width) {
            return QString::number(number).rightJustified(width, QLatin1Char('0'));
        };
        switch (lower.unicode()) {
        case 'y':
            // One or two letters give a two-digit year, three or more a four-digit one.
            text += run <= 2 ? padded(date.year() % 100, 2) : padded(date.year(), 4);
            break;
        case 'd':
            text += padded(date.day(), run >= 2 ? 2 : 1);
            break;
        case 'm':
            text += afterHour ? padded(time.minute(), run >= 2 ? 2 : 1) : padded(date.month(), run >= 2 ? 2 : 1);
            break;
        case 'n':
            text += padded(time.minute(), run >= 2 ? 2 : 1);
            break;
        case 'h':
            text += padded(time.hour(), run >= 2 ? 2 : 1);
            break;
        case 's':
            text += padded(time.second(), run >= 2 ? 2 : 1);
            break;
        default:
            text += format.mid(i, run);
            break;
        }
        // Separators leave the flag alone, so in "mm/dd hh:mm" the first run is the month and the
        // last the minutes. Any other letter clears it.
        if (lower.isLetter())
            afterHour = lower == QLatin1Char('h');
        i += run;
    }
    return text;
}

QString formatValue(const QVariant& value, const QString& format, const QString& displayText) {
    if (value.isNull())
        return QString();
    if (!format.isEmpty()) {
        if (value.typeId() == QMetaType::QDateTime)
            return formatDateTime(value.toDateTime(), format);
        // A plain date has no time, so time letters in its format show the start of the day.
        if (value.typeId() == QMetaType::QDate)
            return formatDateTime(value.toDate().startOfDay(), format);
        if (isNumeric(value) && isNumberFormat(format))
            return formatNumber(value.toDouble(), format);
    }
    return displayText;
}

} // namespace report
