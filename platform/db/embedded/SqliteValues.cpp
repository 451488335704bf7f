/*
 * Carries values between QVariant and SQLite in both directions. Bound parameters and function
 * results go through one template, writeValue, which picks the storage form from the variant's
 * type and hands it to a sink; the two sinks differ only in the SQLite calls they make. That keeps
 * a value stored through a statement and the same value returned by a function in the same form.
 * argumentValue is the way back, for function arguments.
 */
#include "db/embedded/SqliteValues.h"

#include "db/embedded/OracleFormats.h"

#include "db/WallClock.h"

#include <QDateTime>

#include <sqlite3.h>

namespace db::embedded {

namespace {

// One conversion for both binding and function results.
template <typename Sink>
void writeValue(const QVariant& value, Sink& sink)
{
    // Tested before the type, so a typed but null variant, such as a null QDateTime, is written as
    // NULL and never formatted.
    if (!value.isValid() || value.isNull()) {
        sink.null();
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        sink.integer(value.toLongLong());
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        sink.real(value.toDouble());
        return;
    case QMetaType::QDateTime:
        sink.text(canonicalDate(value.toDateTime()).toUtf8());
        return;
    case QMetaType::QDate:
        // A date without a time is stored as midnight, so 5 March 2024 becomes "2024-03-05
        // 00:00:00" and compares as text with full date values.
        sink.text(canonicalDate(wallClock(value.toDate(), QTime(0, 0))).toUtf8());
        return;
    case QMetaType::QByteArray:
        sink.blob(value.toByteArray());
        return;
    // Every other type goes through its string form; one that yields no text is written as NULL.
    default: {
        const QString text = value.toString();
        if (text.isEmpty())
            sink.null();
        else
            sink.text(text.toUtf8());
        return;
    }
    }
}

// Slots count from 1, as SQLite numbers parameters. SQLITE_TRANSIENT makes SQLite copy the bytes,
// which is needed because writeValue passes temporaries that are gone before the statement runs.
struct BindSink {
    sqlite3_stmt* s;
    int slot;
    void null() { sqlite3_bind_null(s, slot); }
    void integer(qlonglong v) { sqlite3_bind_int64(s, slot, v); }
    void real(double v) { sqlite3_bind_double(s, slot, v); }
    void text(const QByteArray& v) { sqlite3_bind_text(s, slot, v.constData(), v.size(), SQLITE_TRANSIENT); }
    void blob(const QByteArray& v) { sqlite3_bind_blob(s, slot, v.constData(), v.size(), SQLITE_TRANSIENT); }
};

struct ResultSink {
    sqlite3_context* c;
    void null() { sqlite3_result_null(c); }
    void integer(qlonglong v) { sqlite3_result_int64(c, v); }
    void real(double v) { sqlite3_result_double(c, v); }
    void text(const QByteArray& v) { sqlite3_result_text(c, v.constData(), v.size(), SQLITE_TRANSIENT); }
    void blob(const QByteArray& v) { sqlite3_result_blob(c, v.constData(), v.size(), SQLITE_TRANSIENT); }
};

} // namespace

void bindValue(sqlite3_stmt* statement, int slot, const QVariant& value)
{
    BindSink sink{statement, slot};
    writeValue(value, sink);
}

void setResult(sqlite3_context* context, const QVariant& value)
{
    ResultSink sink{context};
    writeValue(value, sink);
}

QVariant argumentValue(sqlite3_value* value)
{
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
        return QVariant(static_cast<qlonglong>(sqlite3_value_int64(value)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_value_double(value));
    // Dates come back as their canonical text, not as QDateTime, because SQLite has no date type
    // to tell them from other text.
    case SQLITE_TEXT: {
        const QString text = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(value)), sqlite3_value_bytes(value));
        return text.isEmpty() ? QVariant() : QVariant(text);
    }
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_value_blob(value)), sqlite3_value_bytes(value)));
    default:
        return QVariant();
    }
}

} // namespace db::embedded
