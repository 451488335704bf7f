/*
 * Turns bound values into what libpq sends and the server's text answers back into variants. On
 * the way out parameterValue gives a value its type and bytes, and ParameterArrays lays a list of
 * them out as parallel arrays for one command. On the way back fieldType picks a column's data
 * type once from its server type, and columnValue parses each cell by that choice, so the two
 * switches must agree. A null cell has to be caught before columnValue, which only reads text.
 */
#include "db/postgres/PostgresValues.h"

#include "db/WallClock.h"

#include <QDateTime>

namespace db::postgres {

namespace {

// Type OIDs fixed by the server's catalog.
constexpr Oid kBool = 16, kBytea = 17, kInt8 = 20, kInt2 = 21, kInt4 = 23, kText = 25, kFloat4 = 700, kFloat8 = 701,
              kDate = 1082, kTimestamp = 1114, kTimestampTz = 1184, kNumeric = 1700;

QByteArray timestampText(const QDateTime& value) {
    return value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
}

// Both characters must be digits, as nothing checks them.
int twoDigits(const char* p) {
    return (p[0] - '0') * 10 + (p[1] - '0');
}

// "YYYY-MM-DD[ HH:MM:SS[.ffffff]]" as the server writes it under DateStyle ISO; the fraction is
// dropped, as Oracle's DATE holds whole seconds.
QVariant timestampValue(const char* text, int length) {
    // Text too short for a date, such as "infinity", is handed on as it came.
    if (length < 10)
        return QVariant(QString::fromUtf8(text, length));
    // The year is read as two pairs: "2024" gives 20 * 100 + 24.
    const QDate date(twoDigits(text) * 100 + twoDigits(text + 2), twoDigits(text + 5), twoDigits(text + 8));
    QTime time(0, 0);
    if (length >= 19)
        time = QTime(twoDigits(text + 11), twoDigits(text + 14), twoDigits(text + 17));
    return QVariant(wallClock(date, time));
}

} // namespace

ParameterValue parameterValue(const QVariant& value) {
    ParameterValue p;
    // A null keeps type 0 whatever the variant's type, so it travels as an untyped parameter.
    if (value.isNull() || !value.isValid())
        return p;
    p.null = false;
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
        p.type = kNumeric;
        p.data = QByteArray::number(value.toLongLong());
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        p.type = kNumeric;
        // Seventeen significant digits bring any finite double back unchanged; 0.1 goes as
        // 0.10000000000000001.
        p.data = QByteArray::number(value.toDouble(), 'g', 17);
        break;
    case QMetaType::QDateTime:
        p.type = kTimestamp;
        p.data = timestampText(value.toDateTime());
        break;
    case QMetaType::QDate:
        p.type = kTimestamp;
        p.data = timestampText(wallClock(value.toDate(), QTime(0, 0)));
        break;
    case QMetaType::QByteArray:
        p.type = kBytea;
        p.binary = true;
        p.data = value.toByteArray();
        break;
    default:
        p.data = value.toString().toUtf8();
        // Oracle's empty string is NULL.
        p.null = p.data.isEmpty();
        break;
    }
    return p;
}

ParameterArrays::ParameterArrays(const QVector<ParameterValue>& values, bool untypedAsText, const QVector<bool>& used) {
    for (int i = 0; i < values.size(); ++i) {
        const ParameterValue& v = values[i];
        const bool named = used.isEmpty() || used[i];
        // A named parameter with a type keeps it, and a named untyped one sends 0 for the server
        // to infer, or text on request. One the statement does not name goes as text even when it
        // holds a number.
        types.push_back(v.type != 0 && named ? v.type : (untypedAsText || !named ? kText : Oid(0)));
        // libpq reads a null pointer as SQL NULL.
        data.push_back(v.null ? nullptr : v.data.constData());
        lengths.push_back(int(v.data.size()));
        formats.push_back(v.binary ? 1 : 0);
    }
}

FieldType fieldType(Oid type, int modifier) {
    switch (type) {
    case kBool:
    case kInt2:
    case kInt4:
    case kInt8:
        return FieldType::Integer;
    // The modifier is precision * 65536 + scale + 4: numeric(10,0) gives 655364 and scale 0,
    // numeric(10,2) gives 655366 and scale 2. Without a declared precision it is -1.
    case kNumeric:
        // numeric(p,0) is a NUMBER(p) with whole values; without a scale it holds any number.
        return modifier >= 4 && ((modifier - 4) & 0xffff) == 0 ? FieldType::Integer : FieldType::Float;
    case kFloat4:
    case kFloat8:
        return FieldType::Float;
    case kDate:
        return FieldType::Date;
    case kTimestamp:
    case kTimestampTz:
        return FieldType::DateTime;
    case kBytea:
        return FieldType::Blob;
    default:
        return FieldType::String;
    }
}

QVariant columnValue(FieldType type, Oid serverType, const char* text, int length) {
    switch (type) {
    case FieldType::Integer: {
        if (serverType == kBool)
            return QVariant(qlonglong(text[0] == 't' ? 1 : 0));
        bool ok = false;
        const qlonglong v = QByteArray::fromRawData(text, length).toLongLong(&ok);
        // A whole number beyond 64 bits, possible in a numeric(38,0), comes back as a double and
        // loses its last digits.
        return ok ? QVariant(v) : QVariant(QByteArray::fromRawData(text, length).toDouble());
    }
    case FieldType::Float: {
        const QByteArray digits = QByteArray::fromRawData(text, length);
        // A whole number keeps its exact value, as the embedded server gives it.
        if (!digits.contains('.') && !digits.contains('e') && !digits.contains('N')) {
            bool ok = false;
            const qlonglong v = digits.toLongLong(&ok);
            if (ok)
                return QVariant(v);
        }
        return QVariant(digits.toDouble());
    }
    case FieldType::Date:
    case FieldType::DateTime:
        return timestampValue(text, length);
    case FieldType::Blob: {
        // The hex form "\x0a1b..." of bytea_output = hex.
        if (length >= 2 && text[0] == '\\' && text[1] == 'x')
            return QVariant(QByteArray::fromHex(QByteArray::fromRawData(text + 2, length - 2)));
        // This constructor copies the bytes, so the value outlives the result that text points
        // into.
        return QVariant(QByteArray(text, length));
    }
    default:
        return QVariant(QString::fromUtf8(text, length));
    }
}

} // namespace db::postgres
