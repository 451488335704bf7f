/*
 * Reads, converts and writes one column at the query's current row. A Field caches nothing: its
 * accessors ask the query for the current StoredValue and convert it according to its kind,
 * failing with a DatabaseError where a conversion has no meaning. setValue() sends the caller's
 * value through the same conversions before the query stores it. Parsing and display both follow
 * formatSettings(), so a change there affects how numbers and dates are read as well as shown.
 */
#include "db/Field.h"

#include "db/DatabaseError.h"
#include "db/FormatSettings.h"
#include "db/Query.h"

#include "RowStore_p.h"

#include <cmath>

namespace db {

namespace {
using detail::StoredValue;
using detail::ValueKind;

// Null and a stored 0 give the same result; a caller that must tell them apart asks isNull().
qint64 integerOf(const StoredValue& value) {
    switch (value.kind) {
    case ValueKind::Null:
        return 0;
    case ValueKind::Integer:
        return value.integer;
    case ValueKind::Float:
        // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
        return std::llround(value.number);
    case ValueKind::Utf8:
    case ValueKind::Utf16: {
        bool ok = false;
        // The whole trimmed text must be an integer: " 42 " gives 42, while "12.5" and an empty
        // text fail. The message quotes the text untrimmed.
        const qint64 number = value.text().trimmed().toLongLong(&ok);
        if (ok)
            return number;
        fail(QStringLiteral("'%1' is not a valid integer value").arg(value.text()));
    }
    default:
        fail(QStringLiteral("Invalid conversion to an integer"));
    }
}

double floatOf(const StoredValue& value) {
    switch (value.kind) {
    case ValueKind::Null:
        return 0;
    case ValueKind::Integer:
        return double(value.integer);
    case ValueKind::Float:
        return value.number;
    case ValueKind::Utf8:
    case ValueKind::Utf16: {
        QString text = value.text().trimmed();
        text.replace(formatSettings().decimalSeparator, QLatin1Char('.'));
        bool ok = false;
        const double number = text.toDouble(&ok);
        if (ok)
            return number;
        fail(QStringLiteral("'%1' is not a valid floating point value").arg(value.text()));
    }
    default:
        fail(QStringLiteral("Invalid conversion to a floating point value"));
    }
}

QString dateText(const QDate& date) { return date.toString(formatSettings().shortDatePattern); }

QString dateTimeText(const QDateTime& dateTime) {
    // The time dropped at midnight is not lost when the text is read back, since dateTimeOf() also
    // accepts a date alone and sets it to midnight.
    if (dateTime.time() == QTime(0, 0))
        return dateText(dateTime.date());
    return dateText(dateTime.date()) + QLatin1Char(' ') + dateTime.time().toString(formatSettings().longTimeFormat);
}

QDateTime dateTimeOf(const StoredValue& value) {
    switch (value.kind) {
    case ValueKind::Null:
        return {};
    case ValueKind::DateTime:
        return value.dateTime();
    case ValueKind::Utf8:
    case ValueKind::Utf16: {
        const QString text = value.text().trimmed();
        const FormatSettings& settings = formatSettings();
        // fromString() must match the entire text, so a date with a time and a date alone each
        // need their own pattern.
        for (const QString& pattern : {settings.shortDatePattern + QLatin1Char(' ') + settings.longTimeFormat,
                                       settings.shortDatePattern}) {
            const QDateTime parsed = QDateTime::fromString(text, pattern);
            if (parsed.isValid())
                return parsed;
        }
        fail(QStringLiteral("'%1' is not a valid date and time").arg(value.text()));
    }
    default:
        fail(QStringLiteral("Invalid conversion to a date and time"));
    }
}

QString floatText(double number) {
    // Fifteen significant digits, as a double holds them; no grouping.
    QString text = QString::number(number, 'g', 15);
    // QString::number() writes a point whatever the locale: with a comma as separator, 1234.5
    // shows as "1234,5". The 'g' format turns to an exponent for large values, so 1e15 shows as
    // "1e+15".
    text.replace(QLatin1Char('.'), formatSettings().decimalSeparator);
    return text;
}

// A date column shows no time; a date-time column shows it unless it is midnight.
QString displayTextOf(const StoredValue& value, bool dateColumn) {
    switch (value.kind) {
    case ValueKind::Null:
        return {};
    case ValueKind::Integer:
        return QString::number(value.integer);
    case ValueKind::Float:
        return floatText(value.number);
    case ValueKind::DateTime:
        return dateColumn ? dateText(value.dateTime().date()) : dateTimeText(value.dateTime());
    case ValueKind::Utf8:
    case ValueKind::Utf16:
        return value.text();
    case ValueKind::Bytes:
        return QStringLiteral("(BLOB)");
    case ValueKind::Boxed:
        return value.boxed->toString();
    }
    return {};
}

// The value an edit stores: converted to what the column holds, so that the row reads the same
// after the edit as a fetched row would. The caller's value is read the way a stored one is, so
// that both follow the same conversions.
QVariant converted(const QVariant& value, FieldType type) {
    // Null is stored as null whatever the column's type, so that an edit can clear any field.
    if (value.isNull())
        return {};
    // A store of one row and one column turns the caller's QVariant into the StoredValue that the
    // helpers above take.
    detail::RowStore scratch;
    scratch.reset(1);
    scratch.append({value});
    const StoredValue stored = scratch.value(0, 0);
    switch (type) {
    case FieldType::Integer:
        return QVariant(qlonglong(integerOf(stored)));
    case FieldType::Float:
        return QVariant(floatOf(stored));
    case FieldType::Date:
    case FieldType::DateTime:
        return QVariant(dateTimeOf(stored));
    case FieldType::String:
        // A float written to a text column gets the module's separator, so 1.5 may be stored as
        // "1,5"; other kinds use QVariant's own text form.
        return QVariant(stored.kind == ValueKind::Float ? floatText(stored.number) : value.toString());
    case FieldType::Blob:
        return QVariant(value.toByteArray());
    case FieldType::Other:
        break;
    }
    return value;
}
} // namespace

QString Field::fieldName() const { return query_->columnName(index_); }
QString Field::displayName() const { return query_->columnCaption(index_); }
// The caption is kept by the query, not in this handle, so other Field objects for the same column
// show it too.
void Field::setDisplayName(const QString& caption) const { query_->setColumnCaption(index_, caption); }
FieldType Field::dataType() const { return query_->columnType(index_); }

bool Field::isNull() const { return query_->currentValue(index_).kind == ValueKind::Null; }
QVariant Field::value() const { return query_->currentValue(index_).toVariant(); }
QString Field::asString() const { return displayText(); }
qint64 Field::asInteger() const { return integerOf(query_->currentValue(index_)); }
double Field::asFloat() const { return floatOf(query_->currentValue(index_)); }
QDateTime Field::asDateTime() const { return dateTimeOf(query_->currentValue(index_)); }

QByteArray Field::asBytes() const {
    const StoredValue value = query_->currentValue(index_);
    switch (value.kind) {
    case ValueKind::Utf8:
    case ValueKind::Bytes:
        // This constructor copies the bytes, so the result stays valid after the query moves on.
        return QByteArray(value.data, value.size);
    case ValueKind::Utf16:
        return value.text().toUtf8();
    default:
        // The remaining kinds go through QVariant: null gives an empty array, and the integer 42
        // gives the two characters "42".
        return value.toVariant().toByteArray();
    }
}

QString Field::displayText() const {
    // Only a date needs the column's type, and finding it checks the field a second time.
    const StoredValue value = query_->currentValue(index_);
    return displayTextOf(value, value.kind == ValueKind::DateTime && query_->columnType(index_) == FieldType::Date);
}

void Field::setValue(const QVariant& value) const {
    // Edit mode is checked before conversion, and conversion finishes before setEditValue() is
    // called, so a value that does not convert leaves the row unchanged.
    query_->checkEditing();
    query_->setEditValue(index_, converted(value, query_->columnType(index_)));
}

} // namespace db
