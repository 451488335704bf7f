#pragma once
// Building a database file of the embedded server: the catalog, schemas, users, roles and grants,
// plus fast loading of large amounts of data. Used by the tools that create the host's database,
// never by the module at run time.
//
// Security: passwords of users and roles are stored only as salted PBKDF2-HMAC-SHA256 hashes and
// are never written anywhere in clear.

#include "db/Driver.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace db::embedded {

class EmbeddedConnection;
class TableLoader;

class DatabaseAdmin {
public:
    // Creates a new database file with its catalog and the owner (a user that needs no role for any
    // schema). Fails when the file already exists.
    static void createDatabase(const QString& path, const QString& ownerName, const QString& ownerPassword);

    // Opens an existing file as its owner; a wrong name or password fails with ORA-01017.
    DatabaseAdmin(const QString& path, const QString& ownerName, const QString& ownerPassword);
    ~DatabaseAdmin();
    DatabaseAdmin(const DatabaseAdmin&) = delete;
    DatabaseAdmin& operator=(const DatabaseAdmin&) = delete;

    // A schema whose tables persist in the database. Statements of users other than the owner that
    // touch it need requiredRole enabled (empty: no role needed).
    void createSchema(const QString& name, const QString& requiredRole = {});
    // A schema private to each session, like Oracle's temporary tables: its table definitions are
    // shared, its rows belong to the session that wrote them and vanish when it disconnects.
    void createPrivateSchema(const QString& name, const QString& requiredRole = {});

    void createUser(const QString& name, const QString& password);
    void createRole(const QString& name, const QString& password);
    void grantRole(const QString& role, const QString& user);

    // Runs Oracle-dialect statements (DDL or DML) in one transaction: all or none.
    void runStatements(const QStringList& statements);

    // Bulk loading: begin(), prepare an Oracle-dialect statement once, then bind and execute it for
    // every row, and commit(). Destroying the admin with a transaction open rolls it back.
    void begin();
    void commit();
    void rollback();
    std::unique_ptr<DriverStatement> prepare(const QString& sql);
    // For rows the caller holds in the stored form already: much faster on large loads, see TableLoader.
    std::unique_ptr<TableLoader> loader(const QString& table, const QStringList& columns);

private:
    std::unique_ptr<EmbeddedConnection> m_connection;
};

} // namespace db::embedded
