#pragma once
// How a numeric edit reads its text and writes a value back, with the module's separators.

#include <QChar>
#include <QString>

// Digits and the first decimal separator count; minus signs, grouping, blanks and a second separator
// are skipped. A minus sign at the very start makes the number negative. Empty text reads as 0.
long double parseNumberText(const QString& text, QChar decimalSeparator);

// Fixed point with exactly `decimals` decimals, optionally grouped in thousands.
QString formatNumberText(long double value, int decimals, QChar decimalSeparator, QChar thousandSeparator = QChar());
