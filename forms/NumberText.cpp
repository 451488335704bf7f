/*
 * Converts between edit text and numbers in both directions. Reading is lenient and drops what it
 * does not recognise, so grouped output can be read back; writing prints fixed point first, then
 * swaps in the separators.
 */
#include "forms/NumberText.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

long double parseNumberText(const QString& text, QChar decimalSeparator) {
    // The leading zero lets ",5" become "0.5" and empty text give 0.
    std::string accumulator = "0";
    bool separatorTaken = false;
    for (const QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            accumulator += char(c.unicode());
        } else if (c == decimalSeparator && !separatorTaken) {
            accumulator += '.';
            separatorTaken = true;
        }
    }
    const long double number = std::strtold(accumulator.c_str(), nullptr);
    // A lone "-" leaves the accumulator at "0" and reads as plain 0. With a comma as separator,
    // "-1.234,5" collects "01234.5" and returns -1234.5.
    if (accumulator != "0" && text.indexOf(QLatin1Char('-')) == 0)
        return -number;
    return number;
}

QString formatNumberText(long double value, int decimals, QChar decimalSeparator, QChar thousandSeparator) {
    // Sized by a first count: a large value written in fixed point runs to thousands of digits.
    const int length = std::snprintf(nullptr, 0, "%.*Lf", decimals, value);
    // The counted length excludes the terminating null that the second call also writes.
    std::string buffer(std::size_t(length) + 1, '\0');
    std::snprintf(buffer.data(), buffer.size(), "%.*Lf", decimals, value);
    QString plain = QString::fromLatin1(buffer.data(), length);
    // A tiny negative value rounded to zero must not keep its sign.
    if (plain.startsWith(QLatin1Char('-')) && std::none_of(plain.cbegin(), plain.cend(), [](QChar c) {
            return c >= QLatin1Char('1') && c <= QLatin1Char('9');
        }))
        plain.remove(0, 1);
    // With two decimals, -0.004 was printed as "-0.00" and arrives here as "0.00".
    const bool negative = plain.startsWith(QLatin1Char('-'));
    const int digitsStart = negative ? 1 : 0;
    int point = plain.indexOf(QLatin1Char('.'));
    if (point >= 0)
        plain[point] = decimalSeparator;
    else
        point = plain.size();
    if (!thousandSeparator.isNull()) {
        // Working from right to left keeps the remaining positions valid: 1234567 gets separators
        // at 4, then 1. For -123456 the loop stops at 1, so none follows the sign.
        for (int at = point - 3; at > digitsStart; at -= 3)
            plain.insert(at, thousandSeparator);
    }
    return plain;
}
