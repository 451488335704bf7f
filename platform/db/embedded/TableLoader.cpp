/*
 * Compiles one INSERT for a table and runs it again for each row. The caller binds the columns,
 * then calls insert, which also readies the statement for the next row. The loader owns the
 * statement but only refers to the connection, which must outlive it.
 */
#include "db/embedded/TableLoader.h"

#include "db/embedded/EmbeddedConnection.h"

#include <sqlite3.h>

namespace db::embedded {

namespace {

QString quoted(const QString& name) {
    // Doubling an inner quote keeps it part of the name: a"b becomes "a""b".
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

QByteArray insertText(const QString& table, const QStringList& columns) {
    QStringList names, placeholders;
    // Each part is quoted separately so the dot still separates schema and table: S.T with columns
    // A and B gives INSERT INTO "S"."T" ("A","B") VALUES (?1,?2).
    for (const QString& part : table.split(QLatin1Char('.')))
        names << quoted(part);
    QStringList columnNames;
    for (int i = 0; i < columns.size(); ++i) {
        columnNames << quoted(columns.at(i).trimmed());
        placeholders << QStringLiteral("?%1").arg(i + 1);
    }
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(names.join(QLatin1Char('.')), columnNames.join(QLatin1Char(',')), placeholders.join(QLatin1Char(',')))
        .toUtf8();
}

} // namespace

TableLoader::TableLoader(EmbeddedConnection& connection, const QString& table, const QStringList& columns)
    : m_connection(connection), m_insert(connection.compile(insertText(table, columns)).release()) {}

TableLoader::~TableLoader() {
    sqlite3_finalize(m_insert);
}

void TableLoader::bindNull(int column) {
    // Columns count from 0 here, SQLite's parameters from 1.
    sqlite3_bind_null(m_insert, column + 1);
}

void TableLoader::bindInteger(int column, qint64 value) {
    sqlite3_bind_int64(m_insert, column + 1, value);
}

void TableLoader::bindReal(int column, double value) {
    sqlite3_bind_double(m_insert, column + 1, value);
}

void TableLoader::bindText(int column, QByteArrayView utf8) {
    // SQLite copies the bytes, so the caller may reuse its buffer at once.
    sqlite3_bind_text64(m_insert, column + 1, utf8.data(), sqlite3_uint64(utf8.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
}

void TableLoader::bindBytes(int column, QByteArrayView bytes) {
    sqlite3_bind_blob64(m_insert, column + 1, bytes.data(), sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT);
}

void TableLoader::insert() {
    const int rc = sqlite3_step(m_insert);
    // Resetting before the result is checked leaves the statement ready for new bindings even
    // after a failed row. Clearing them makes a column left unbound NULL instead of repeating the
    // previous row's value.
    sqlite3_reset(m_insert);
    sqlite3_clear_bindings(m_insert);
    if (rc != SQLITE_DONE)
        m_connection.fail();
}

} // namespace db::embedded
