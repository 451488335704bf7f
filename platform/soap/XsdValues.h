#pragma once

#include "soap/Remotable.h"

#include <QDateTime>
#include <QString>

// An xs:decimal value. Kept as its digits rather than as a binary double, so that a monetary amount
// travels exactly as it was given.
class TXSDecimal : public TRemotable {
public:
    TXSDecimal() = default;
    // Throws std::invalid_argument when the text is not a decimal number ("12", "-0.50").
    explicit TXSDecimal(const QString& text);

    // The value in the xs:decimal canonical form: no plus sign, no redundant zeros.
    QString xsdText() const { return text_; }

private:
    QString text_ = QStringLiteral("0");
};

// An xs:dateTime value. A time with an offset or in UTC keeps its zone in the XML form; a local
// time without one is written without a zone, as the schema allows.
class TXSDateTime : public TRemotable {
public:
    TXSDateTime() = default;
    explicit TXSDateTime(const QDateTime& value);

    QDateTime value() const { return value_; }
    void setValue(const QDateTime& value);

    // "2024-05-01T10:20:30.000-03:00"; an empty text while no valid value was given.
    QString xsdText() const;

private:
    QDateTime value_;
};
