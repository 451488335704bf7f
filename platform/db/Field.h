#pragma once
// One column of an open query, read at the query's current row. A Field is a small handle: it
// stays usable while its query stays open, so resolve it once and read it on every row.

#include "db/Driver.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>

namespace db {

class Query;

class Field {
public:
    Field(Query* query, int index) : query_(query), index_(index) {}

    int index() const { return index_; }
    // As the server names the column.
    QString fieldName() const;
    // The caption grids and reports show; the field name unless set.
    QString displayName() const;
    void setDisplayName(const QString& caption) const;
    FieldType dataType() const;

    bool isNull() const;
    QVariant value() const;
    // Same as displayText for numbers and dates; null reads as an empty text.
    QString asString() const;
    // Null reads as 0; a float is rounded; text must hold a whole number.
    qint64 asInteger() const;
    // Null reads as 0; text is read with the module's decimal separator or a point.
    double asFloat() const;
    // Null reads as an invalid QDateTime.
    QDateTime asDateTime() const;
    // The raw bytes of a blob; text as UTF-8; null as empty.
    QByteArray asBytes() const;
    // Numbers with the module's decimal separator and no grouping; a date with the short date
    // pattern; a date-time with the date, a blank and the long time format, the time left out at
    // midnight; a blob as "(BLOB)".
    QString displayText() const;

    // Change the current row while the query is in edit mode (cached updates only). The value is
    // converted to the field's type; one that does not convert fails.
    void setValue(const QVariant& value) const;
    void setAsString(const QString& value) const { setValue(QVariant(value)); }
    void setAsInteger(qint64 value) const { setValue(QVariant(qlonglong(value))); }
    void setAsFloat(double value) const { setValue(QVariant(value)); }
    void setAsDateTime(const QDateTime& value) const { setValue(value.isValid() ? QVariant(value) : QVariant()); }

private:
    Query* query_;
    int index_;
};

} // namespace db
