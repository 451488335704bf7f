#include "db/embedded/EmbeddedStatement.h"

#include "db/embedded/OracleFormats.h"
#include "db/embedded/SqliteValues.h"

#include "db/RowWriter.h"
#include "db/WallClock.h"

#include <QDateTime>
#include <QScopeGuard>

#include <sqlite3.h>

#include <cmath>

namespace db::embedded {

namespace {

FieldType typeFromDeclaration(const char* declared) {
    if (!declared)
        return FieldType::Other;
    const QByteArray d = QByteArray(declared).toUpper().simplified();
    if (d.startsWith("NUMBER")) {
        // NUMBER(p) and NUMBER(p,0) hold whole numbers; NUMBER and NUMBER(p,s) any number.
        const int comma = d.indexOf(',');
        if (d.contains('(') && (comma < 0 || d.mid(comma + 1).trimmed().startsWith("0)")))
            return FieldType::Integer;
        return FieldType::Float;
    }
    if (d.startsWith("INT") || d.startsWith("SMALLINT") || d.startsWith("BIGINT"))
        return FieldType::Integer;
    if (d.startsWith("FLOAT") || d.startsWith("REAL") || d.startsWith("DOUBLE") || d.startsWith("DECIMAL") ||
        d.startsWith("NUMERIC"))
        return FieldType::Float;
    if (d.startsWith("DATE") || d.startsWith("TIMESTAMP"))
        return FieldType::DateTime;
    if (d.contains("CHAR") || d.contains("CLOB") || d.startsWith("TEXT"))
        return FieldType::String;
    if (d.startsWith("BLOB") || d.startsWith("RAW") || d.startsWith("LONG RAW"))
        return FieldType::Blob;
    return FieldType::Other;
}

} // namespace

EmbeddedStatement::EmbeddedStatement(EmbeddedConnection& connection, std::shared_ptr<const Translation> translation)
    : m_connection(connection), m_translation(std::move(translation)), m_values(m_translation->parameters.size()) {}

void EmbeddedStatement::bind(int position, const QVariant& value) {
    if (position < 0 || position >= m_values.size())
        throw DatabaseError::oracle(1006, QStringLiteral("bind variable does not exist"));
    m_values[position] = value;
}

void EmbeddedStatement::compile() {
    if (m_compiledFor == m_connection.accessGeneration() && m_compiled.size() == size_t(m_translation->steps.size()))
        return;
    m_cursor = nullptr;
    m_compiled.clear();
    for (const QByteArray& step : m_translation->steps)
        m_compiled.push_back(m_connection.compile(step));
    m_compiledFor = m_connection.accessGeneration();
}

void EmbeddedStatement::bindAll(sqlite3_stmt* statement) {
    sqlite3_reset(statement);
    const int count = sqlite3_bind_parameter_count(statement);
    for (int i = 0; i < m_values.size() && i < count; ++i)
        bindValue(statement, i + 1, m_values[i]);
    // SYSDATE is the server's local time, constant for the whole statement.
    if (m_translation->sysdateSlot() <= count)
        bindValue(statement, m_translation->sysdateSlot(), QDateTime::currentDateTime());
    if (m_translation->userSlot() <= count)
        bindValue(statement, m_translation->userSlot(), m_connection.user());
}

bool EmbeddedStatement::step(sqlite3_stmt* statement) {
    const int rc = m_connection.step(statement);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    sqlite3_reset(statement);
    m_connection.fail();
}

void EmbeddedStatement::runToEnd(sqlite3_stmt* statement) {
    bindAll(statement);
    while (step(statement)) {
    }
    if (sqlite3_column_count(statement) == 0) // procedure calls run as SELECT and change no count
        m_rowsAffected += sqlite3_changes64(m_connection.handle());
    sqlite3_reset(statement);
}

void EmbeddedStatement::execute() {
    m_pendingRow = m_onRow = false;
    m_rowsAffected = 0;
    const bool endsTransaction =
        m_translation->kind == Translation::Kind::Commit || m_translation->kind == Translation::Kind::Rollback;
    if (!endsTransaction)
        m_connection.holdUnitSnapshot();
    switch (m_translation->kind) {
    case Translation::Kind::SetRole:
        m_connection.setRole(m_translation->roleName, m_translation->rolePassword);
        return;
    case Translation::Kind::Commit:
    case Translation::Kind::Rollback:
        // Outside a block every statement commits on its own; only an open transaction is ended.
        if (!sqlite3_get_autocommit(m_connection.handle()))
            m_connection.execInternal(m_translation->kind == Translation::Kind::Commit ? QStringLiteral("COMMIT")
                                                                                       : QStringLiteral("ROLLBACK"));
        return;
    case Translation::Kind::Block:
        compile();
        runBlock();
        return;
    case Translation::Kind::Command:
        compile();
        runToEnd(m_compiled.front().get());
        if (m_translation->changesSchema) {
            m_compiled.clear(); // a definition runs once; SQLite recompiles dependent statements itself
            m_connection.schemaChanged(*m_translation);
        }
        return;
    case Translation::Kind::Query: {
        compile();
        m_cursor = m_compiled.front().get();
        bindAll(m_cursor);
        m_pendingRow = step(m_cursor);
        describeColumns();
        return;
    }
    }
}

// A block is atomic: a savepoint undoes its own work when one of its statements fails, and a
// block that opened the transaction commits it as its last step.
void EmbeddedStatement::runBlock() {
    sqlite3* db = m_connection.handle();
    const bool opensTransaction = sqlite3_get_autocommit(db) != 0;
    m_connection.execInternal(QStringLiteral("SAVEPOINT ORA_BLOCK"));
    const bool outerOwns = m_connection.setBlockOwnsTransaction(opensTransaction);
    const auto restoreOwner = qScopeGuard([&] { m_connection.setBlockOwnsTransaction(outerOwns); });
    try {
        for (const CompiledStatement& statement : m_compiled)
            runToEnd(statement.get());
        m_connection.execInternal(QStringLiteral("RELEASE ORA_BLOCK"));
    } catch (...) {
        // SQLite may have rolled everything back already (FULL, IOERR, NOMEM), yet after a failed
        // commit it can still report the session inside a transaction, and a BUSY commit leaves
        // the transaction open: a session left in one would never commit its later statements.
        // The undo runs unchecked so the block's own error is the one reported.
        if (!sqlite3_get_autocommit(db)) {
            sqlite3_exec(db, opensTransaction ? "ROLLBACK" : "ROLLBACK TO ORA_BLOCK; RELEASE ORA_BLOCK", nullptr,
                         nullptr, nullptr);
        }
        throw;
    }
}

void EmbeddedStatement::describeColumns() {
    sqlite3_stmt* cursor = m_cursor;
    const int count = sqlite3_column_count(cursor);
    m_columns.resize(count);
    for (int i = 0; i < count; ++i) {
        DriverColumn& c = m_columns[i];
        c.name = QString::fromUtf8(sqlite3_column_name(cursor, i));
        c.type = m_translation->result.typeHints.value(c.name, FieldType::Other);
        if (c.type == FieldType::Other)
            c.type = typeFromDeclaration(sqlite3_column_decltype(cursor, i));
        if (c.type == FieldType::Other && m_pendingRow) {
            switch (sqlite3_column_type(cursor, i)) {
            // SQLite stores a whole real such as a sum of 0 as an integer, so the first value says
            // nothing about the rest: like Oracle's NUMBER of unknown scale, the column is a Float.
            case SQLITE_INTEGER:
            case SQLITE_FLOAT:
                c.type = FieldType::Float;
                break;
            case SQLITE_BLOB:
                c.type = FieldType::Blob;
                break;
            case SQLITE_TEXT:
                c.type = looksLikeCanonicalDate(reinterpret_cast<const char*>(sqlite3_column_text(cursor, i)),
                                                sqlite3_column_bytes(cursor, i))
                             ? FieldType::DateTime
                             : FieldType::String;
                break;
            default:
                break;
            }
        }
    }
}

bool EmbeddedStatement::next() {
    sqlite3_stmt* cursor = m_cursor;
    if (!cursor)
        return false;
    if (m_pendingRow) {
        m_pendingRow = false;
        m_onRow = true;
    } else {
        m_onRow = m_onRow && step(cursor);
    }
    if (!m_onRow)
        sqlite3_reset(cursor); // releases the read lock at the end of the data
    return m_onRow;
}

namespace {

// Reads "YYYY-MM-DD HH:MM:SS" (already checked for its shape) without building a QString.
bool readCanonicalDate(const char* t, QDate& date, int& secondOfDay) {
    auto n = [t](int at, int digits) {
        int v = 0;
        for (int i = 0; i < digits; ++i)
            v = v * 10 + (t[at + i] - '0');
        return v;
    };
    date = QDate(n(0, 4), n(5, 2), n(8, 2));
    const int h = n(11, 2), m = n(14, 2), sec = n(17, 2);
    secondOfDay = h * 3600 + m * 60 + sec;
    return date.isValid() && h < 24 && m < 60 && sec < 60;
}

// Collects one value as the QVariant of the seam's convention.
struct VariantSink {
    QVariant result;
    void null() { result = QVariant(); }
    void integer(qint64 v) { result = QVariant(qlonglong(v)); }
    void number(double v) { result = QVariant(v); }
    void dateTime(const QDate& d, int secondOfDay) {
        result = QVariant(wallClock(d, QTime(0, 0).addSecs(secondOfDay)));
    }
    void text(const char* utf8, qsizetype size) { result = QVariant(QString::fromUtf8(utf8, size)); }
    void text(const QString& v) { result = QVariant(v); }
    void bytes(const char* data, qsizetype size) { result = QVariant(QByteArray(data, size)); }
};

} // namespace

// One conversion from SQLite's value to the column's type, shared by value() and fetch(). Sessions
// open without SQLite's per-call mutex, so these accessors cost no locking. The column is taken
// once as a value and read with the value functions: each column function pays SQLite's
// statement checks again, which on a walk of many rows was a good part of the driver's time.
template <typename Sink> void EmbeddedStatement::readColumn(int index, Sink& sink) const {
    sqlite3_value* v = sqlite3_column_value(m_cursor, index);
    const FieldType type = m_columns[index].type;
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: {
        const qint64 i = sqlite3_value_int64(v);
        if (type == FieldType::Float)
            sink.number(double(i));
        else if (type == FieldType::String)
            sink.text(QString::number(i));
        else
            sink.integer(i);
        return;
    }
    case SQLITE_FLOAT: {
        const double d = sqlite3_value_double(v);
        if (type == FieldType::Integer)
            sink.integer(std::llround(d));
        else if (type == FieldType::String)
            sink.text(formatNumberPlain(d, m_connection.nationalSettings()));
        else
            sink.number(d);
        return;
    }
    case SQLITE_TEXT: {
        const char* text = reinterpret_cast<const char*>(sqlite3_value_text(v));
        const int size = sqlite3_value_bytes(v);
        QDate date;
        int secondOfDay = 0;
        if (size == 0)
            sink.null(); // Oracle's empty string is NULL
        else if (type != FieldType::String && looksLikeCanonicalDate(text, size) &&
                 readCanonicalDate(text, date, secondOfDay))
            sink.dateTime(date, secondOfDay);
        else
            sink.text(text, size);
        return;
    }
    case SQLITE_BLOB:
        sink.bytes(static_cast<const char*>(sqlite3_value_blob(v)), sqlite3_value_bytes(v));
        return;
    default:
        sink.null();
        return;
    }
}

QVariant EmbeddedStatement::value(int index) const {
    if (!m_onRow)
        return QVariant();
    VariantSink sink;
    readColumn(index, sink);
    return sink.result;
}

bool EmbeddedStatement::fetch(RowWriter& row) {
    if (!next())
        return false;
    const int count = m_columns.size();
    for (int i = 0; i < count; ++i)
        readColumn(i, row);
    return true;
}

} // namespace db::embedded
