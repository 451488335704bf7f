/*
 * Failure messages show strings in quotes and variants as type and value, so equal-looking values
 * of different types can be told apart.
 */
#pragma once
// Readable Qt values in GoogleTest failure messages.

#include <QString>
#include <QVariant>

#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

inline void PrintTo(const QVariant& v, std::ostream* os)
{
    *os << (v.isNull() ? std::string("NULL") : std::string(v.typeName()) + ":" + v.toString().toStdString());
}
