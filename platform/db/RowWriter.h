#pragma once
// How a driver hands one row to the query: value by value, in column order, straight into the
// query's row store. Plain calls with C values, so a driver that reads its engine's buffers spends
// no QVariant, no QString and no allocation per value on the way.

#include <QDate>
#include <QString>
#include <QVariant>

namespace db {

namespace detail {
class RowStore;
}

class RowWriter {
public:
    explicit RowWriter(detail::RowStore& store) : store_(store) {}

    void null();
    void integer(qint64 value);
    void number(double value);
    // The wall-clock date and time the server sent, whole seconds.
    void dateTime(const QDate& date, int secondOfDay);
    // Text as UTF-8 bytes; it becomes a QString only when a field reads it.
    void text(const char* utf8, qsizetype size);
    void text(const QString& value);
    void bytes(const char* data, qsizetype size);
    // A value in the seam's QVariant convention (see DriverStatement).
    void value(const QVariant& value);

private:
    detail::RowStore& store_;
};

} // namespace db
