#include "db/Field.h"

#include "db/DatabaseError.h"
#include "db/FormatSettings.h"
#include "db/Query.h"

#include <cmath>

namespace db {

namespace {
[[noreturn]] void fail(const QString& message) { throw DatabaseError(message); }

bool isInteger(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

bool isFloat(const QVariant& value) {
    return value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float;
}

qint64 integerOf(const QVariant& value) {
    if (value.isNull())
        return 0;
    if (isInteger(value))
        return value.toLongLong();
    if (isFloat(value))
        return std::llround(value.toDouble());
    if (value.typeId() == QMetaType::QString) {
        bool ok = false;
        const qint64 number = value.toString().trimmed().toLongLong(&ok);
        if (ok)
            return number;
        fail(QStringLiteral("'%1' is not a valid integer value").arg(value.toString()));
    }
    fail(QStringLiteral("Invalid conversion to an integer"));
}

double floatOf(const QVariant& value) {
    if (value.isNull())
        return 0;
    if (isInteger(value) || isFloat(value))
        return value.toDouble();
    if (value.typeId() == QMetaType::QString) {
        QString text = value.toString().trimmed();
        text.replace(formatSettings().decimalSeparator, QLatin1Char('.'));
        bool ok = false;
        const double number = text.toDouble(&ok);
        if (ok)
            return number;
        fail(QStringLiteral("'%1' is not a valid floating point value").arg(value.toString()));
    }
    fail(QStringLiteral("Invalid conversion to a floating point value"));
}

QString dateText(const QDate& date) { return date.toString(formatSettings().shortDatePattern); }

QString dateTimeText(const QDateTime& dateTime) {
    if (dateTime.time() == QTime(0, 0))
        return dateText(dateTime.date());
    return dateText(dateTime.date()) + QLatin1Char(' ') + dateTime.time().toString(formatSettings().longTimeFormat);
}

QDateTime dateTimeOf(const QVariant& value) {
    if (value.isNull())
        return {};
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime();
    if (value.typeId() == QMetaType::QDate)
        return QDateTime(value.toDate(), QTime(0, 0));
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString().trimmed();
        const FormatSettings& settings = formatSettings();
        for (const QString& pattern : {settings.shortDatePattern + QLatin1Char(' ') + settings.longTimeFormat,
                                       settings.shortDatePattern}) {
            const QDateTime parsed = QDateTime::fromString(text, pattern);
            if (parsed.isValid())
                return parsed;
        }
        fail(QStringLiteral("'%1' is not a valid date and time").arg(value.toString()));
    }
    fail(QStringLiteral("Invalid conversion to a date and time"));
}

QString floatText(double number) {
    // Fifteen significant digits, as a double holds them; no grouping.
    QString text = QString::number(number, 'g', 15);
    text.replace(QLatin1Char('.'), formatSettings().decimalSeparator);
    return text;
}

QString displayTextOf(const QVariant& value, FieldType type) {
    if (value.isNull())
        return {};
    if (isInteger(value))
        return QString::number(value.toLongLong());
    if (isFloat(value))
        return floatText(value.toDouble());
    if (value.typeId() == QMetaType::QDateTime)
        return type == FieldType::Date ? dateText(value.toDate()) : dateTimeText(value.toDateTime());
    if (value.typeId() == QMetaType::QByteArray)
        return QStringLiteral("(BLOB)");
    return value.toString();
}

// The value an edit stores: converted to what the column holds, so that the row reads the same
// after the edit as a fetched row would.
QVariant converted(const QVariant& value, FieldType type) {
    if (value.isNull())
        return {};
    switch (type) {
    case FieldType::Integer:
        return QVariant(qlonglong(integerOf(value)));
    case FieldType::Float:
        return QVariant(floatOf(value));
    case FieldType::Date:
    case FieldType::DateTime:
        return QVariant(dateTimeOf(value));
    case FieldType::String:
        return QVariant(isFloat(value) ? floatText(value.toDouble()) : value.toString());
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
void Field::setDisplayName(const QString& caption) const { query_->setColumnCaption(index_, caption); }
FieldType Field::dataType() const { return query_->columnType(index_); }

bool Field::isNull() const { return query_->currentValue(index_).isNull(); }
QVariant Field::value() const { return query_->currentValue(index_); }
QString Field::asString() const { return displayText(); }
qint64 Field::asInteger() const { return integerOf(query_->currentValue(index_)); }
double Field::asFloat() const { return floatOf(query_->currentValue(index_)); }
QDateTime Field::asDateTime() const { return dateTimeOf(query_->currentValue(index_)); }

QByteArray Field::asBytes() const {
    const QVariant& value = query_->currentValue(index_);
    if (value.typeId() == QMetaType::QString)
        return value.toString().toUtf8();
    return value.toByteArray();
}

QString Field::displayText() const {
    return displayTextOf(query_->currentValue(index_), query_->columnType(index_));
}

void Field::setValue(const QVariant& value) const {
    query_->checkEditing();
    query_->setEditValue(index_, converted(value, query_->columnType(index_)));
}

} // namespace db
