/*
 * Keeps the accounts, roles, grants, schemas and stored definitions of a database file in ORA$
 * tables inside that same file, working on the SQLite connection the caller passes in. create()
 * has to run once before the rest, which expect its tables; only the session table list is made on
 * demand. Names of users, roles and schemas are upper-cased on writing and on lookup, so their
 * case does not matter. Passwords are kept only as salted hashes: storeSecret writes them for
 * users and roles alike, and matchesSecret derives the hash again to compare. Failures leave as
 * exceptions.
 */
#include "db/embedded/Catalog.h"

#include "db/DatabaseError.h"
#include "db/embedded/SqliteErrors.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <sqlite3.h>

#include <cstring>
#include <memory>

namespace db::embedded {

namespace {

// Files made before global temporary tables existed lack this table until their first one is created.
constexpr const char* sessionTablesDdl =
    "CREATE TABLE IF NOT EXISTS \"ORA$SESSION_TABLES\"(TABLE_NAME TEXT PRIMARY KEY, SCHEMA_NAME TEXT, SQL_TEXT TEXT)";

// The iteration count is stored with each secret, so changing it affects new secrets only and old
// ones still verify. The salt's length is likewise read back from the row. The hash length is not:
// after a change to hashBytes, secrets stored earlier would no longer match.
constexpr int hashIterations = 200000;
constexpr int saltBytes = 16;
constexpr int hashBytes = 32;

// Finalizes the statement on every way out, also when a bind or step is followed by a throw.
struct StatementCloser {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementCloser>;

// On failure SQLite leaves the statement pointer null, so there is nothing to finalize before the
// throw. The message is read from the connection, so it must be fetched before another call on it.
Statement prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK)
        throw sqliteError(db);
    return Statement(s);
}

// SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because utf8 is gone when this
// returns. Positions count from 1, matching ?1 in the statement. An empty string is bound as empty
// text, not as NULL.
void bindText(sqlite3_stmt* s, int i, const QString& v) {
    const QByteArray utf8 = v.toUtf8();
    sqlite3_bind_text(s, i, utf8.constData(), utf8.size(), SQLITE_TRANSIENT);
}

// For statements that return no rows; any result other than SQLITE_DONE throws.
void stepDone(sqlite3* db, sqlite3_stmt* s) {
    if (sqlite3_step(s) != SQLITE_DONE)
        throw sqliteError(db);
}

// PBKDF2 with SHA-256: the same password, salt and iteration count give the same 32 bytes, which
// is what makes a later comparison possible. Unlike the names, the password keeps its case.
QByteArray derive(const QString& password, const QByteArray& salt, int iterations) {
    const QByteArray secret = password.toUtf8();
    QByteArray out(hashBytes, '\0');
    if (PKCS5_PBKDF2_HMAC(secret.constData(), secret.size(), reinterpret_cast<const unsigned char*>(salt.constData()),
                          salt.size(), iterations, EVP_sha256(), out.size(),
                          reinterpret_cast<unsigned char*>(out.data())) != 1)
        throw DatabaseError::oracle(600, QStringLiteral("internal error code, arguments: [password hash]"));
    return out;
}

// Stores name, salt, hash and iteration count into the given catalog table.
void storeSecret(sqlite3* db, const char* insertSql, const QString& name, const QString& password) {
    // A fresh salt for each secret, so two accounts with the same password get different hashes.
    QByteArray salt(saltBytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), salt.size()) != 1)
        throw DatabaseError::oracle(600, QStringLiteral("internal error code, arguments: [random salt]"));
    const QByteArray hash = derive(password, salt, hashIterations);
    // The caller's statement must take name, salt, hash and iterations as ?1 to ?4.
    Statement s = prepare(db, insertSql);
    bindText(s.get(), 1, name.toUpper());
    sqlite3_bind_blob(s.get(), 2, salt.constData(), salt.size(), SQLITE_TRANSIENT);
    sqlite3_bind_blob(s.get(), 3, hash.constData(), hash.size(), SQLITE_TRANSIENT);
    sqlite3_bind_int(s.get(), 4, hashIterations);
    if (sqlite3_step(s.get()) != SQLITE_DONE) {
        // The extended code tells a duplicate name from other constraint failures. As names are
        // upper-cased first, adding "anna" to a table that holds "ANNA" ends here.
        if (sqlite3_extended_errcode(db) == SQLITE_CONSTRAINT_PRIMARYKEY)
            throw DatabaseError::oracle(
                1920,
                QStringLiteral("user or role name '%1' conflicts with another user or role name").arg(name.toUpper()));
        throw sqliteError(db);
    }
}

// Compares a password with the stored secret of name in the given table; false when absent or wrong.
bool matchesSecret(sqlite3* db, const char* selectSql, const QString& name, const QString& password) {
    Statement s = prepare(db, selectSql);
    bindText(s.get(), 1, name.toUpper());
    if (sqlite3_step(s.get()) != SQLITE_ROW)
        return false;
    // The query must return salt, hash and iterations in this order. QByteArray copies the blobs,
    // since SQLite's pointers last only until the statement is stepped or finalized.
    const QByteArray salt(static_cast<const char*>(sqlite3_column_blob(s.get(), 0)), sqlite3_column_bytes(s.get(), 0));
    const QByteArray stored(static_cast<const char*>(sqlite3_column_blob(s.get(), 1)),
                            sqlite3_column_bytes(s.get(), 1));
    const QByteArray given = derive(password, salt, sqlite3_column_int(s.get(), 2));
    // The sizes are compared first because CRYPTO_memcmp reads the same number of bytes from both
    // sides. Its running time does not depend on where they differ.
    return stored.size() == given.size() && CRYPTO_memcmp(stored.constData(), given.constData(), given.size()) == 0;
}

} // namespace

// The text may hold several statements separated by semicolons. SQLite stops at the first that
// fails, and those before it stay done unless a transaction is rolled back.
void execSqlite(sqlite3* db, const QString& sql) {
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        throw sqliteError(db);
}

namespace catalog {

// The BEGIN in the first batch stays open until the COMMIT in the last line, so nothing is
// committed before the owner's row is in. The connection must not be in a transaction already, and
// a file that has these tables makes the first batch fail.
void create(sqlite3* db, const QString& owner, const QString& ownerPassword) {
    execSqlite(db, QStringLiteral(
                       "BEGIN;"
                       "CREATE TABLE \"ORA$USERS\"(NAME TEXT PRIMARY KEY, SALT BLOB, HASH BLOB, ITERATIONS INTEGER, "
                       "IS_OWNER INTEGER DEFAULT 0);"
                       "CREATE TABLE \"ORA$ROLES\"(NAME TEXT PRIMARY KEY, SALT BLOB, HASH BLOB, ITERATIONS INTEGER);"
                       "CREATE TABLE \"ORA$GRANTS\"(ROLE TEXT, USERNAME TEXT, PRIMARY KEY(ROLE, USERNAME));"
                       "CREATE TABLE \"ORA$SCHEMAS\"(NAME TEXT PRIMARY KEY, IS_PRIVATE INTEGER, REQUIRED_ROLE TEXT);"
                       "CREATE TABLE \"ORA$PRIVATE_DDL\"(SEQ INTEGER PRIMARY KEY, SCHEMA_NAME TEXT, SQL_TEXT TEXT);"
                       "CREATE TABLE DUAL(DUMMY VARCHAR2(1));"
                       "INSERT INTO DUAL VALUES('X');"));
    execSqlite(db, QLatin1String(sessionTablesDdl));
    // Sets IS_OWNER to 1; addUser leaves the column out, so its accounts get the default 0.
    storeSecret(db, "INSERT INTO \"ORA$USERS\"(NAME, SALT, HASH, ITERATIONS, IS_OWNER) VALUES(?1, ?2, ?3, ?4, 1)",
                owner, ownerPassword);
    execSqlite(db, QStringLiteral("COMMIT"));
}

// The result says whether the user is the owner, not whether the login succeeded: a failed login
// throws. An unknown user and a wrong password give the same error.
bool login(sqlite3* db, const QString& user, const QString& password) {
    if (!matchesSecret(db, "SELECT SALT, HASH, ITERATIONS FROM \"ORA$USERS\" WHERE NAME = ?1", user, password))
        throw DatabaseError::oracle(1017, QStringLiteral("invalid username/password; logon denied"));
    Statement s = prepare(db, "SELECT IS_OWNER FROM \"ORA$USERS\" WHERE NAME = ?1");
    bindText(s.get(), 1, user.toUpper());
    return sqlite3_step(s.get()) == SQLITE_ROW && sqlite3_column_int(s.get(), 0) == 1;
}

QVector<SchemaEntry> schemas(sqlite3* db) {
    QVector<SchemaEntry> out;
    Statement s = prepare(db, "SELECT NAME, IS_PRIVATE, IFNULL(REQUIRED_ROLE, '') FROM \"ORA$SCHEMAS\" ORDER BY NAME");
    while (sqlite3_step(s.get()) == SQLITE_ROW) {
        out.append({QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 0))),
                    sqlite3_column_int(s.get(), 1) == 1,
                    QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 2)))});
    }
    return out;
}

// An empty required role is stored as NULL, and schemas() turns it back into an empty string, so
// callers see only the empty form.
void addSchema(sqlite3* db, const SchemaEntry& schema) {
    Statement s =
        prepare(db, "INSERT INTO \"ORA$SCHEMAS\"(NAME, IS_PRIVATE, REQUIRED_ROLE) VALUES(?1, ?2, NULLIF(?3, ''))");
    bindText(s.get(), 1, schema.name.toUpper());
    sqlite3_bind_int(s.get(), 2, schema.isPrivate ? 1 : 0);
    bindText(s.get(), 3, schema.requiredRole.toUpper());
    stepDone(db, s.get());
}

// SEQ gives back the definitions in the order they were added, so one that builds on an earlier
// one comes after it.
QStringList privateDefinitions(sqlite3* db, const QString& schema) {
    QStringList out;
    Statement s = prepare(db, "SELECT SQL_TEXT FROM \"ORA$PRIVATE_DDL\" WHERE SCHEMA_NAME = ?1 ORDER BY SEQ");
    bindText(s.get(), 1, schema.toUpper());
    while (sqlite3_step(s.get()) == SQLITE_ROW)
        out.append(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 0))));
    return out;
}

void addPrivateDefinition(sqlite3* db, const QString& schema, const QString& sqliteText) {
    // SEQ is left out: as an INTEGER PRIMARY KEY it is filled by SQLite, normally with one more
    // than the largest in the table.
    Statement s = prepare(db, "INSERT INTO \"ORA$PRIVATE_DDL\"(SCHEMA_NAME, SQL_TEXT) VALUES(?1, ?2)");
    bindText(s.get(), 1, schema.toUpper());
    bindText(s.get(), 2, sqliteText);
    stepDone(db, s.get());
}

QVector<SessionTableEntry> sessionTables(sqlite3* db) {
    QVector<SessionTableEntry> out;
    // Looks the table up first, because preparing a query on a missing table would throw; a file
    // without it has an empty list.
    Statement known = prepare(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'ORA$SESSION_TABLES'");
    if (sqlite3_step(known.get()) != SQLITE_ROW)
        return out;
    Statement s = prepare(db, "SELECT SCHEMA_NAME, TABLE_NAME, SQL_TEXT FROM \"ORA$SESSION_TABLES\"");
    auto text = [&](int i) {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s.get(), i)));
    };
    while (sqlite3_step(s.get()) == SQLITE_ROW)
        out.append({text(0), text(1), text(2)});
    return out;
}

// The table name alone is the key, so the same name under a second schema raises ORA-00955 too.
// Names are stored as given, without upper-casing.
void addSessionTable(sqlite3* db, const SessionTableEntry& table) {
    execSqlite(db, QLatin1String(sessionTablesDdl));
    Statement s =
        prepare(db, "INSERT INTO \"ORA$SESSION_TABLES\"(TABLE_NAME, SCHEMA_NAME, SQL_TEXT) VALUES(?1, ?2, ?3)");
    bindText(s.get(), 1, table.table);
    bindText(s.get(), 2, table.schema);
    bindText(s.get(), 3, table.definition);
    if (sqlite3_step(s.get()) != SQLITE_DONE) {
        if (sqlite3_extended_errcode(db) == SQLITE_CONSTRAINT_PRIMARYKEY)
            throw DatabaseError::oracle(955, QStringLiteral("name is already used by an existing object"));
        throw sqliteError(db);
    }
}

void addUser(sqlite3* db, const QString& name, const QString& password) {
    storeSecret(db, "INSERT INTO \"ORA$USERS\"(NAME, SALT, HASH, ITERATIONS) VALUES(?1, ?2, ?3, ?4)", name, password);
}

void addRole(sqlite3* db, const QString& name, const QString& password) {
    storeSecret(db, "INSERT INTO \"ORA$ROLES\"(NAME, SALT, HASH, ITERATIONS) VALUES(?1, ?2, ?3, ?4)", name, password);
}

// Granting the same role twice is no error: the pair is the primary key and the second insert is
// ignored.
void grant(sqlite3* db, const QString& role, const QString& user) {
    Statement s = prepare(db, "INSERT OR IGNORE INTO \"ORA$GRANTS\"(ROLE, USERNAME) VALUES(?1, ?2)");
    bindText(s.get(), 1, role.toUpper());
    bindText(s.get(), 2, user.toUpper());
    stepDone(db, s.get());
}

// The grant is checked before the password, so a user without it gets ORA-01924 whatever the
// password. A role that was granted but has no row in ORA$ROLES fails with ORA-01979.
void checkRole(sqlite3* db, const QString& user, const QString& role, const QString& password) {
    Statement s = prepare(db, "SELECT 1 FROM \"ORA$GRANTS\" WHERE ROLE = ?1 AND USERNAME = ?2");
    bindText(s.get(), 1, role.toUpper());
    bindText(s.get(), 2, user.toUpper());
    if (sqlite3_step(s.get()) != SQLITE_ROW)
        throw DatabaseError::oracle(1924,
                                    QStringLiteral("role '%1' not granted or does not exist").arg(role.toUpper()));
    if (!matchesSecret(db, "SELECT SALT, HASH, ITERATIONS FROM \"ORA$ROLES\" WHERE NAME = ?1", role, password))
        throw DatabaseError::oracle(1979,
                                    QStringLiteral("missing or invalid password for role '%1'").arg(role.toUpper()));
}

// Compares the first four characters with regard to case; a null name gives false. DUAL does not
// count, although create() makes it.
bool isCatalogTable(const char* table) {
    return table && std::strncmp(table, "ORA$", 4) == 0;
}

} // namespace catalog

} // namespace db::embedded
