/*
 * Turns the latest failure on a SQLite connection into a DatabaseError with an Oracle error number
 * and wording. The message text is tested first, then the extended result code, then the primary
 * code, so a specific cause wins over a general one. What matches nothing becomes ORA-00600 around
 * SQLite's own message. SQLite keeps only the most recent error per connection, so the translation
 * must run before another call on that connection replaces it.
 */
#include "db/embedded/SqliteErrors.h"

#include <QRegularExpression>

#include <sqlite3.h>

namespace db::embedded {

DatabaseError sqliteError(sqlite3* db) {
    // The extended code carries detail above its lowest eight bits, which the first switch needs
    // to tell one constraint or I/O failure from another.
    const int code = sqlite3_extended_errcode(db);
    const QString message = QString::fromUtf8(sqlite3_errmsg(db));
    // Cuts the object's name out of the message: "UNIQUE constraint failed: T.ID" with the prefix
    // "failed:" gives "T.ID".
    auto after = [&](const char* prefix) {
        return message.mid(message.indexOf(QLatin1String(prefix)) + int(qstrlen(prefix))).trimmed();
    };

    // Missing tables, columns and functions share the general SQLITE_ERROR code, so only the
    // wording tells them apart.
    if (message.startsWith(QLatin1String("no such table")))
        return DatabaseError::oracle(942, QStringLiteral("table or view does not exist"));
    if (message.startsWith(QLatin1String("no such column")))
        return DatabaseError::oracle(904, QStringLiteral("\"%1\": invalid identifier").arg(after("no such column:")));
    if (message.startsWith(QLatin1String("no such function")))
        return DatabaseError::oracle(904, QStringLiteral("\"%1\": invalid identifier").arg(after("no such function:")));
    if (message.startsWith(QLatin1String("ambiguous column name")))
        return DatabaseError::oracle(918, QStringLiteral("column ambiguously defined"));
    // The object's name comes before these words, so testing the start of the message would not
    // find them.
    if (message.contains(QLatin1String("already exists")))
        return DatabaseError::oracle(955, QStringLiteral("name is already used by an existing object"));
    if (message.startsWith(QLatin1String("unknown database")))
        return DatabaseError::oracle(942, QStringLiteral("table or view does not exist"));
    if (message.startsWith(QLatin1String("not authorized")))
        return DatabaseError::oracle(942, QStringLiteral("table or view does not exist"));
    switch (code) {
    case SQLITE_CONSTRAINT_UNIQUE:
    case SQLITE_CONSTRAINT_PRIMARYKEY:
        return DatabaseError::oracle(1, QStringLiteral("unique constraint (%1) violated").arg(after("failed:")));
    case SQLITE_CONSTRAINT_NOTNULL:
        return DatabaseError::oracle(1400, QStringLiteral("cannot insert NULL into (%1)").arg(after("failed:")));
    case SQLITE_CONSTRAINT_FOREIGNKEY:
        return DatabaseError::oracle(2291, QStringLiteral("integrity constraint violated - parent key not found"));
    case SQLITE_CONSTRAINT_CHECK:
        return DatabaseError::oracle(2290, QStringLiteral("check constraint (%1) violated").arg(after("failed:")));
    // Only failures while changing a file are picked out here; other I/O errors go on to the
    // primary code and are reported as read errors.
    case SQLITE_IOERR_WRITE:
    case SQLITE_IOERR_FSYNC:
    case SQLITE_IOERR_DIR_FSYNC:
    case SQLITE_IOERR_TRUNCATE:
    case SQLITE_IOERR_DELETE:
        return DatabaseError::oracle(1114, QStringLiteral("IO error writing block to file (%1)").arg(message));
    default:
        break;
    }
    // The mask leaves the primary code, so variants share a case: SQLITE_BUSY_SNAPSHOT is 517, and
    // 517 & 0xff is 5, SQLITE_BUSY.
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return DatabaseError::oracle(
            54, QStringLiteral("resource busy and acquire with NOWAIT specified or timeout expired"));
    case SQLITE_FULL:
        return DatabaseError::oracle(1653, QStringLiteral("unable to extend table: the database is full"));
    case SQLITE_NOMEM:
        return DatabaseError::oracle(4030, QStringLiteral("out of process memory"));
    case SQLITE_IOERR:
    case SQLITE_CORRUPT:
    case SQLITE_CANTOPEN:
    case SQLITE_NOTADB:
        return DatabaseError::oracle(1115, QStringLiteral("IO error reading block from file (%1)").arg(message));
    case SQLITE_READONLY:
        return DatabaseError::oracle(16000, QStringLiteral("database open for read-only access"));
    case SQLITE_ERROR:
        if (message.contains(QLatin1String("syntax error")) || message.contains(QLatin1String("incomplete input")))
            return DatabaseError::oracle(933, QStringLiteral("SQL command not properly ended (%1)").arg(message));
        // Any other SQLITE_ERROR ends as ORA-00600 below.
        break;
    default:
        break;
    }
    return DatabaseError::oracle(600, QStringLiteral("internal error code, arguments: [%1]").arg(message));
}

} // namespace db::embedded
