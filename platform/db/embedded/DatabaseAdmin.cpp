/*
 * Builds and fills a database file through one connection opened as the owner, to which the
 * instance methods forward. The file must exist first, so createDatabase comes before the
 * constructor. Transactions are SQLite's own state on that connection: begin, commit and rollback
 * change it, and runStatements wraps a whole list in them.
 */
#include "db/embedded/DatabaseAdmin.h"

#include "db/DatabaseError.h"
#include "db/embedded/Catalog.h"
#include "db/embedded/EmbeddedConnection.h"
#include "db/embedded/TableLoader.h"

#include <sqlite3.h>

namespace db::embedded {

void DatabaseAdmin::createDatabase(const QString& path, const QString& ownerName, const QString& ownerPassword)
{
    EmbeddedConnection::createFile(path, ownerName, ownerPassword);
}

DatabaseAdmin::DatabaseAdmin(const QString& path, const QString& ownerName, const QString& ownerPassword)
    : m_connection(EmbeddedConnection::open(path, ownerName, ownerPassword))
{
    // Login also succeeds for an ordinary user with the right password, so ownership is checked
    // separately. Throwing here still destroys m_connection, which closes the file.
    if (!m_connection->isOwner())
        throw DatabaseError::oracle(1031, QStringLiteral("insufficient privileges"));
}

DatabaseAdmin::~DatabaseAdmin()
{
    // Autocommit is off exactly while a transaction is open. The plain C call is used because
    // execInternal can throw, which a destructor must not do.
    if (!sqlite3_get_autocommit(m_connection->handle()))
        sqlite3_exec(m_connection->handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void DatabaseAdmin::createSchema(const QString& name, const QString& requiredRole)
{
    m_connection->addSchema(name, false, requiredRole);
}

void DatabaseAdmin::createPrivateSchema(const QString& name, const QString& requiredRole)
{
    m_connection->addSchema(name, true, requiredRole);
}

void DatabaseAdmin::createUser(const QString& name, const QString& password)
{
    m_connection->runCatalog([&](sqlite3* db) { catalog::addUser(db, name, password); });
}

void DatabaseAdmin::createRole(const QString& name, const QString& password)
{
    m_connection->runCatalog([&](sqlite3* db) { catalog::addRole(db, name, password); });
}

void DatabaseAdmin::grantRole(const QString& role, const QString& user)
{
    m_connection->runCatalog([&](sqlite3* db) { catalog::grant(db, role, user); });
}

void DatabaseAdmin::runStatements(const QStringList& statements)
{
    begin();
    try {
        for (const QString& sql : statements)
            m_connection->execute(sql);
    } catch (...) {
        // Rethrowing after the rollback hands the caller the error of the statement that failed.
        rollback();
        throw;
    }
    commit();
}

void DatabaseAdmin::begin()
{
    // IMMEDIATE takes the write lock at once, so a competing writer shows up here and not halfway
    // through a load.
    m_connection->execInternal(QStringLiteral("BEGIN IMMEDIATE"));
}

void DatabaseAdmin::commit()
{
    m_connection->execInternal(QStringLiteral("COMMIT"));
}

void DatabaseAdmin::rollback()
{
    // SQLite ends the transaction itself after some errors, and a ROLLBACK without one would fail
    // and hide the first error.
    if (!sqlite3_get_autocommit(m_connection->handle()))
        m_connection->execInternal(QStringLiteral("ROLLBACK"));
}

std::unique_ptr<DriverStatement> DatabaseAdmin::prepare(const QString& sql)
{
    return m_connection->prepare(sql);
}

std::unique_ptr<TableLoader> DatabaseAdmin::loader(const QString& table, const QStringList& columns)
{
    return std::make_unique<TableLoader>(*m_connection, table, columns);
}

} // namespace db::embedded
