/*
 * Creates the host's database on a PostgreSQL server, or brings an existing one up to date.
 * Creation uses two connections: one to the maintenance database makes the checks, the roles and
 * the empty database, and one to the new database runs the scripts and loads the rows in a single
 * transaction. When the filling fails the new database is dropped again, while the roles stay,
 * since they belong to the whole server. The upgrade reruns two of the scripts over one
 * connection.
 */
#include "hostdb/postgres/ServerHostDatabase.h"

#include "hostdb/PkgErro.h"
#include "hostdb/postgres/ServerConnection.h"
#include "hostdb/postgres/ServerDemoWriter.h"

#include "db/DatabaseError.h"

#include <QFile>

namespace hostdb::server {

namespace {

// In the order they run: each script may use what the ones before it created.
const char* const kScripts[] = {
    "schema", "plan", "meta", "pkg_orvex", "pkg_erro", "pkg_inconsistencia_contabil", "grants", "settings",
};

QString script(const char* name) {
    QFile file(QStringLiteral(":/hostdb/postgres/%1.sql").arg(QLatin1String(name)));
    if (!file.open(QIODevice::ReadOnly))
        throw db::DatabaseError(
            QStringLiteral("The server script %1 is missing from the program").arg(file.fileName()));
    return QString::fromUtf8(file.readAll());
}

// Creates the role, or brings an existing one (another plant database on the same server) to the
// same attributes and password. No role of the host's ever holds a server-wide privilege.
void ensureRole(ServerConnection& server, const QString& role, const QString& attributes,
                const QString& password = {}) {
    const bool exists = !server.value(QStringLiteral("SELECT 1 FROM pg_roles WHERE rolname = $1"), {role}).isNull();
    // The attributes are spelled out in both forms, so an ALTER also takes back a privilege the
    // role had gained. If orvex_meta is missing, the statement starts as CREATE ROLE "orvex_meta"
    // WITH NOLOGIN NOSUPERUSER.
    QString sql =
        QStringLiteral("%1 ROLE %2 WITH %3")
            .arg(exists ? QStringLiteral("ALTER") : QStringLiteral("CREATE"), server.identifier(role),
                 attributes + QStringLiteral(" NOSUPERUSER NOCREATEDB NOCREATEROLE NOREPLICATION NOBYPASSRLS"));
    // Without a password the clause is left out, and an existing role keeps the one it has.
    if (!password.isEmpty())
        sql += QStringLiteral(" PASSWORD ") + server.literal(server.passwordVerifier(role, password));
    server.execute(sql);
}

// Login roles are NOINHERIT: membership in orvex_user gives nothing until SET ROLE.
void createRoles(ServerConnection& server, const HostDatabaseSettings& settings) {
    // identifier() quotes names and the server does not fold quoted names, so the lower case has
    // to be made here.
    const QString role = kRole.toLower();
    ensureRole(server, role, QStringLiteral("NOLOGIN"));
    ensureRole(server, QStringLiteral("orvex_meta"), QStringLiteral("NOLOGIN"));
    QStringList users{kOwner};
    if (settings.demo)
        users << kUsuarioSupervisor << kUsuarioConsulta;
    for (const QString& user : users) {
        ensureRole(server, user.toLower(), QStringLiteral("LOGIN NOINHERIT"), settings.ownerPassword);
        server.execute(
            QStringLiteral("GRANT %1 TO %2").arg(server.identifier(role), server.identifier(user.toLower())));
    }
}

DemoCounts fill(ServerConnection& database, const HostDatabaseSettings& settings) {
    // From here to COMMIT everything is one transaction. An exception leaves it open, and closing
    // the connection then rolls it back.
    database.execute(QStringLiteral("BEGIN"));
    for (const char* name : kScripts)
        database.execute(script(name));
    // The scripts create the tables and functions used from here on, so these inserts cannot move
    // above the loop. A bcrypt cost of 10 means 2^10 = 1024 rounds.
    database.execute(QStringLiteral("INSERT INTO orvex_meta.role_password (role_name, password_hash)"
                                    " VALUES ($1, orvex_meta.crypt($2, orvex_meta.gen_salt('bf', 10)))"),
                     {kRole.toLower(), settings.rolePassword});
    for (const auto& [code, message] : hostErrorMessages())
        database.execute(QStringLiteral("INSERT INTO orvex_seg.mensagem_erro (codigo_erro, mensagem) VALUES ($1, $2)"),
                         {code, message});
    DemoCounts counts;
    if (settings.demo) {
        ServerDemoWriter writer(database);
        counts = generateDemoData(*settings.demo, writer);
        // The writer sends a table's rows on its own only when a batch is full; without this call
        // the remainder would be missing from the commit.
        writer.finish();
        for (const CompanyGrant& grant : demoCompanyGrants(counts))
            database.execute(
                QStringLiteral("INSERT INTO orvex_seg.usuario_empresa (usuario, codigo_empresa) VALUES ($1, $2)"),
                {grant.usuario, grant.codigoEmpresa});
    }
    database.execute(QStringLiteral("COMMIT"));
    // Fresh statistics, the expression statistics included, before the first report plans its query.
    database.execute(QStringLiteral("ANALYZE"));
    return counts;
}

} // namespace

DemoCounts createServerHostDatabase(const HostDatabaseSettings& settings) {
    checkHostPasswords(settings);
    const QString name = ServerConnection::databaseName(settings.path);
    if (name.isEmpty())
        throw db::DatabaseError(QStringLiteral("The connection string must name the database to create"));

    // Databases are created and dropped from the server's maintenance database.
    ServerConnection server(settings.path, {QStringLiteral("postgres"), {}, {}});
    if (server.value(QStringLiteral("SELECT rolsuper FROM pg_roles WHERE rolname = current_user")) !=
        QLatin1String("t"))
        throw db::DatabaseError(QStringLiteral("Creating the host's database needs a superuser's connection"));
    // A standby would refuse the first write anyway, half way through; a service name listing several
    // hosts reaches the primary with target_session_attrs=read-write.
    if (server.value(QStringLiteral("SELECT pg_is_in_recovery()")) == QLatin1String("t"))
        throw db::DatabaseError(QStringLiteral("The server is a standby, which is read-only: create the database on "
                                               "the primary (or add target_session_attrs=read-write to the "
                                               "connection string)"));
    // Must come before anything is created: the handler below drops the database of this name, and
    // must not reach one that was there already.
    if (!server.value(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = $1"), {name}).isNull())
        throw db::DatabaseError(QStringLiteral("The database %1 already exists").arg(name));

    createRoles(server, settings);
    // Stands outside the try block: if the creation fails, for instance because another session
    // took the name meanwhile, nothing may be dropped. template0 allows an encoding other than
    // that of the server's default template.
    server.execute(QStringLiteral("CREATE DATABASE %1 OWNER %2 ENCODING 'UTF8' TEMPLATE template0")
                       .arg(server.identifier(name), server.identifier(kOwner.toLower())));
    try {
        // Declared inside the try block, so this connection is closed before the handler drops the
        // database.
        ServerConnection database(settings.path, {name, {}, {}});
        return fill(database, settings);
    } catch (...) {
        server.execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(server.identifier(name)));
        throw;
    }
}

void upgradeServerHostDatabase(const QString& connection) {
    ServerConnection database(connection);
    if (database.value(QStringLiteral("SELECT rolsuper FROM pg_roles WHERE rolname = current_user")) !=
        QLatin1String("t"))
        throw db::DatabaseError(QStringLiteral("Upgrading the host's database needs a superuser's connection"));
    // to_regclass gives null for an unknown table instead of raising an error, so a connection to
    // the wrong database ends in a clear message.
    if (database.value(QStringLiteral("SELECT to_regclass('orvex_pcp.lote_entrada')")).isNull())
        throw db::DatabaseError(QStringLiteral("The database holds no plant database to upgrade"));
    database.execute(QStringLiteral("BEGIN"));
    // Both scripts also run when a database is created, so they have to bear being run again over
    // what they left. One transaction keeps the upgrade whole: if the second script fails, the
    // first is undone too.
    for (const char* name : {"plan", "settings"})
        database.execute(script(name));
    database.execute(QStringLiteral("COMMIT"));
    database.execute(QStringLiteral("ANALYZE"));
}

} // namespace hostdb::server
