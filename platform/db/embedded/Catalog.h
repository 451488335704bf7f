#pragma once
// The server's own tables in the main database file: users and roles (passwords only as salted
// PBKDF2-HMAC-SHA256 hashes), grants, schemas with the role they require, the table definitions
// of session-private schemas and of global temporary tables, and DUAL.

#include <QString>
#include <QStringList>
#include <QVector>

struct sqlite3;

namespace db::embedded {

struct SchemaEntry {
    QString name;
    bool isPrivate = false;
    QString requiredRole;
};

// A global temporary table: defined once for the database, its rows private to each session.
struct SessionTableEntry {
    QString schema;
    QString table;
    QString definition; // SQLite text that creates the session's own copy in its temp database
};

namespace catalog {

void create(sqlite3* db, const QString& owner, const QString& ownerPassword);
// True when the user is the owner; throws ORA-01017 for a wrong name or password.
bool login(sqlite3* db, const QString& user, const QString& password);
QVector<SchemaEntry> schemas(sqlite3* db);
void addSchema(sqlite3* db, const SchemaEntry& schema);
QStringList privateDefinitions(sqlite3* db, const QString& schema);
void addPrivateDefinition(sqlite3* db, const QString& schema, const QString& sqliteText);
QVector<SessionTableEntry> sessionTables(sqlite3* db);
// Throws ORA-00955 when a session table of that name exists, in any schema: the copies of all
// schemas share each session's one temp database.
void addSessionTable(sqlite3* db, const SessionTableEntry& table);
void addUser(sqlite3* db, const QString& name, const QString& password);
void addRole(sqlite3* db, const QString& name, const QString& password);
void grant(sqlite3* db, const QString& role, const QString& user);
// Throws ORA-01924 when the role is not granted to the user, ORA-01979 for a wrong password.
void checkRole(sqlite3* db, const QString& user, const QString& role, const QString& password);
// Catalog tables are never reachable from statements of the sessions.
bool isCatalogTable(const char* table);

} // namespace catalog

// Runs SQLite text that needs no parameters; throws a DatabaseError on failure.
void execSqlite(sqlite3* db, const QString& sql);

} // namespace db::embedded
