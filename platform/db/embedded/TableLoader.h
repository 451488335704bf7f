#pragma once
// Inserts rows into one table, bound in the form SQLite stores them, without reading the statement
// as Oracle SQL. A bulk load of a million rows through a prepared Oracle INSERT spends most of its
// time converting each bound value the way an Oracle session would (a date's text parsed again to
// check it); a loader whose caller already holds the stored form skips that and leaves SQLite's
// own work. The stored form is the driver's: whole numbers as integers, other numbers as reals,
// texts in UTF-8 (never empty: an empty text is NULL), a DATE as its canonical "YYYY-MM-DD HH:MM:SS"
// text, bytes as blobs.

#include <QByteArrayView>
#include <QStringList>

struct sqlite3_stmt;

namespace db::embedded {

class EmbeddedConnection;

class TableLoader {
public:
    // table as "schema.table"; values bind by the position of their column in columns.
    TableLoader(EmbeddedConnection& connection, const QString& table, const QStringList& columns);
    ~TableLoader();
    TableLoader(const TableLoader&) = delete;
    TableLoader& operator=(const TableLoader&) = delete;

    void bindNull(int column);
    void bindInteger(int column, qint64 value);
    void bindReal(int column, double value);
    void bindText(int column, QByteArrayView utf8);
    void bindBytes(int column, QByteArrayView bytes);
    // Inserts the bound row; every column must be bound again for the next one.
    void insert();

private:
    EmbeddedConnection& m_connection;
    sqlite3_stmt* m_insert;
};

} // namespace db::embedded
