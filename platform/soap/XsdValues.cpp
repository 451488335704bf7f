/*
 * Turns decimal and date-time values into their XML text: decimals are normalised once, on
 * construction, dates are formatted on request.
 */
#include "soap/XsdValues.h"

#include <QRegularExpression>

#include <stdexcept>

TXSDecimal::TXSDecimal(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral("^([+-]?)(\\d*)(?:\\.(\\d*))?$"));
    const auto match = pattern.match(text.trimmed());
    // The pattern lets both digit groups be empty, so the second test is what rejects "", "+" and
    // ".".
    if (!match.hasMatch() || (match.captured(2).isEmpty() && match.captured(3).isEmpty()))
        throw std::invalid_argument(QStringLiteral("'%1' não é um valor decimal válido.").arg(text).toStdString());

    // Leading and trailing zeros go: "-007.50" becomes "-7.5" and ".5" becomes "0.5". Zero loses
    // its sign, so "-0.0" becomes "0".
    QString integral = match.captured(2);
    while (integral.size() > 1 && integral.startsWith(QLatin1Char('0')))
        integral.remove(0, 1);
    if (integral.isEmpty())
        integral = QStringLiteral("0");
    QString fraction = match.captured(3);
    while (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);

    QString digits = fraction.isEmpty() ? integral : integral + QLatin1Char('.') + fraction;
    const bool zero = integral == QLatin1String("0") && fraction.isEmpty();
    text_ = (match.captured(1) == QLatin1String("-") && !zero) ? QLatin1Char('-') + digits : digits;
}

TXSDateTime::TXSDateTime(const QDateTime& value) : value_(value) {}

void TXSDateTime::setValue(const QDateTime& value) {
    value_ = value;
}

QString TXSDateTime::xsdText() const {
    // An invalid date-time gives empty text.
    if (!value_.isValid())
        return {};
    return value_.toString(Qt::ISODateWithMs);
}
