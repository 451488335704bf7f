#pragma once
// One libpq connection of the tool that builds the host's database on a server: plain statements,
// statements with text parameters, and COPY for bulk rows. Server errors become db::DatabaseError
// with the server's message; the connection string is never part of a message, since it may carry
// a password.

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

namespace hostdb::server {

// Settings that replace those of the connection string when not empty.
struct ConnectionOverrides {
    QString database;
    QString user;
    QString password;
};

class ServerConnection {
public:
    explicit ServerConnection(const QString& connectionString, const ConnectionOverrides& overrides = {});
    ~ServerConnection();
    ServerConnection(const ServerConnection&) = delete;
    ServerConnection& operator=(const ServerConnection&) = delete;

    // The database the connection string names; empty when it names none.
    static QString databaseName(const QString& connectionString);

    void execute(const QString& sql);
    // Parameters are sent as text ($1, $2 ...), a null QVariant as SQL null.
    void execute(const QString& sql, const QVariantList& params);
    // Rows as text, null as a null QString; column types are left to the caller.
    std::vector<std::vector<QString>> rows(const QString& sql, const QVariantList& params = {});
    QString value(const QString& sql, const QVariantList& params = {});

    // COPY table (columns) FROM STDIN with data already in COPY's text format.
    void copy(const QString& table, const QString& columns, const QByteArray& data);

    // A SCRAM verifier for the role's password, computed here so that the password itself never
    // reaches the server (nor its statement log).
    QString passwordVerifier(const QString& role, const QString& password);

    // A text as a SQL literal or a name as an identifier, quoted by libpq for this connection.
    QString literal(const QString& text);
    QString identifier(const QString& name);

private:
    struct Handle;
    std::unique_ptr<Handle> m_handle;
};

} // namespace hostdb::server
