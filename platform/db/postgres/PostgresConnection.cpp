#include "db/postgres/PostgresConnection.h"

#include "db/oracle/PostgresDialect.h"
#include "db/postgres/PostgresErrors.h"
#include "db/postgres/PostgresStatement.h"

#include <QTimeZone>

#include <libpq-fe.h>

#include <vector>

namespace db::postgres {

void ResultDeleter::operator()(PGresult* r) const {
    PQclear(r);
}

namespace {

// The Oracle type family of a column, as the translator reads declared types.
QString oracleType(const QString& serverType) {
    for (const char* number : {"numeric", "integer", "bigint", "smallint", "double", "real"}) {
        if (serverType.startsWith(QLatin1String(number)))
            return QStringLiteral("NUMBER");
    }
    if (serverType.startsWith(QLatin1String("timestamp")) || serverType == QLatin1String("date"))
        return QStringLiteral("DATE");
    return serverType.toUpper();
}

} // namespace

std::unique_ptr<PostgresConnection> PostgresConnection::open(const QString& serviceName, const QString& user,
                                                             const QString& password) {
    // The session speaks as Oracle's: dates read day first and written in ISO form, the
    // workstation's time zone for SYSDATE, backslashes in literals taken literally.
    QByteArray options = "-c DateStyle=ISO,DMY -c standard_conforming_strings=on -c bytea_output=hex";
    const QByteArray zone = QTimeZone::systemTimeZoneId();
    if (!zone.isEmpty() && !zone.contains(' '))
        options += " -c TimeZone=" + zone;
    const QByteArray service = serviceName.toUtf8();
    const QByteArray userName = user.toLower().toUtf8();
    const QByteArray secret = password.toUtf8();
    std::vector<const char*> keys{"dbname", "client_encoding", "options", "application_name"};
    std::vector<const char*> values{service.constData(), "UTF8", options.constData(), "r207"};
    if (!userName.isEmpty()) {
        keys.push_back("user");
        values.push_back(userName.constData());
    }
    if (!secret.isEmpty()) {
        keys.push_back("password");
        values.push_back(secret.constData());
    }
    keys.push_back(nullptr);
    values.push_back(nullptr);

    std::unique_ptr<PostgresConnection> c(new PostgresConnection());
    c->m_conn = PQconnectdbParams(keys.data(), values.data(), 1);
    if (!c->m_conn)
        throw DatabaseError::oracle(4030, QStringLiteral("out of process memory"));
    if (PQstatus(c->m_conn) != CONNECTION_OK)
        throw connectError(QString::fromUtf8(PQerrorMessage(c->m_conn)));
    // The server's notices would go to standard error; the module logs nothing.
    PQsetNoticeProcessor(
        c->m_conn, [](void*, const char*) {}, nullptr);
    c->setUpSession();
    return c;
}

PostgresConnection::~PostgresConnection() {
    PQfinish(m_conn);
}

QByteArray PostgresConnection::identifier(const QString& name) const {
    const QByteArray utf8 = name.toUtf8();
    char* escaped = PQescapeIdentifier(m_conn, utf8.constData(), size_t(utf8.size()));
    if (!escaped)
        throw DatabaseError::oracle(4030, QStringLiteral("out of process memory"));
    QByteArray out(escaped);
    PQfreemem(escaped);
    return out;
}

void PostgresConnection::setUpSession() {
    // Standalone routines live in the owner's schema, package routines in a schema per package
    // named owner$package.
    const Result routines =
        run("SELECT n.nspname, p.proname, p.prorettype = 'pg_catalog.void'::pg_catalog.regtype"
            "  FROM pg_catalog.pg_proc p JOIN pg_catalog.pg_namespace n ON n.oid = p.pronamespace"
            " WHERE n.nspname NOT IN ('pg_catalog', 'information_schema') AND n.nspname NOT LIKE 'pg\\_%'");
    for (int row = 0; row < PQntuples(routines.get()); ++row) {
        const QString schema = QString::fromUtf8(PQgetvalue(routines.get(), row, 0));
        const QString name = QString::fromUtf8(PQgetvalue(routines.get(), row, 1));
        const QString oracleName =
            QString(schema).replace(QLatin1Char('$'), QLatin1Char('.')) + QLatin1Char('.') + name;
        const QString sqlName = QString::fromUtf8(identifier(schema) + '.' + identifier(name));
        m_routines.insert(oracleName.toUpper(), {sqlName, *PQgetvalue(routines.get(), row, 2) == 't'});
    }
    const Result listed = run("SELECT pg_catalog.to_regclass('orvex_meta.session_tables') IS NOT NULL");
    if (*PQgetvalue(listed.get(), 0, 0) != 't')
        return;
    const Result tables = run("SELECT schema_name, table_name FROM orvex_meta.session_tables");
    for (int row = 0; row < PQntuples(tables.get()); ++row) {
        const QString schema = QString::fromUtf8(PQgetvalue(tables.get(), row, 0));
        const QString table = QString::fromUtf8(PQgetvalue(tables.get(), row, 1));
        const QByteArray copy = "pg_temp." + identifier(oracle::sessionTableName(schema, table));
        run("CREATE TEMP TABLE " + copy + " (LIKE " + identifier(schema.toLower()) + '.' + identifier(table.toLower()) +
            " INCLUDING DEFAULTS INCLUDING INDEXES)");
        // The copy belongs to the login user, but the module writes it after SET ROLE to a role the
        // user does not inherit from; no other session can reach a session's temporary table anyway.
        run("GRANT SELECT, INSERT, UPDATE, DELETE ON " + copy + " TO PUBLIC");
        m_sessionTables.insert(schema.toUpper() + QLatin1Char('.') + table.toUpper());
    }
}

std::unique_ptr<DriverStatement> PostgresConnection::prepare(const QString& sql) {
    checkConnected();
    return std::make_unique<PostgresStatement>(*this, translation(sql));
}

std::shared_ptr<const oracle::Translation> PostgresConnection::translation(const QString& sql) {
    return m_translations.get(sql,
                              [&] { return oracle::OracleTranslator(*this, oracle::postgresTarget()).translate(sql); });
}

QString PostgresConnection::newName(const char* prefix) {
    return QStringLiteral("ora_%1_%2").arg(QLatin1String(prefix)).arg(++m_names);
}

void PostgresConnection::checkConnected() const {
    if (m_broken)
        throw notConnected();
}

Result PostgresConnection::run(const QByteArray& command) {
    checkConnected();
    Result r(PQexec(m_conn, command.constData()));
    const ExecStatusType status = r ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)
        return r;
    m_broken = PQstatus(m_conn) != CONNECTION_OK;
    throw statementError(r.get());
}

Result PostgresConnection::beginStatement(const QByteArray& command) {
    checkConnected();
    QByteArrayList commands;
    if (PQtransactionStatus(m_conn) == PQTRANS_IDLE) {
        commands.append("BEGIN");
        m_savepoint = false;
    } else if (m_savepoint) {
        // One level of savepoint at a time: the previous statement's is kept no longer.
        commands.append("RELEASE SAVEPOINT ora_statement");
    }
    commands.append("SAVEPOINT ora_statement");
    // After the savepoint, so that a failing cleanup undoes nothing of an earlier statement.
    commands.append(m_cleanup);
    m_cleanup.clear();
    if (!command.isEmpty())
        commands.append(command);
    Result r(PQexec(m_conn, commands.join("; ").constData()));
    const ExecStatusType status = r ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        m_savepoint = PQtransactionStatus(m_conn) == PQTRANS_INERROR;
        failStatement(r.get());
    }
    m_savepoint = true;
    return r;
}

Result PostgresConnection::checked(PGresult* result, int expectedStatus) {
    Result r(result);
    if (r && PQresultStatus(r.get()) == expectedStatus)
        return r;
    failStatement(r.get());
}

void PostgresConnection::failStatement(const PGresult* result) {
    const DatabaseError error = statementError(result);
    if (PQstatus(m_conn) != CONNECTION_OK) {
        m_broken = true;
        throw connectionLost();
    }
    rollbackStatement();
    throw error;
}

void PostgresConnection::rollbackStatement() {
    if (m_savepoint && PQtransactionStatus(m_conn) == PQTRANS_INERROR)
        PQclear(PQexec(m_conn, "ROLLBACK TO SAVEPOINT ora_statement"));
}

void PostgresConnection::endTransaction(bool commit) {
    checkConnected();
    if (PQtransactionStatus(m_conn) != PQTRANS_IDLE)
        run(commit ? "COMMIT" : "ROLLBACK");
    m_savepoint = false;
    m_changed = false;
    m_openCursors = 0;
    ++m_transaction;
    if (!commit && !m_roleCommand.isEmpty())
        run(m_roleCommand);
    // Cursors end with their transaction; what is left to clean up is the prepared statements.
    m_cleanup.removeIf([](const QByteArray& c) { return c.startsWith("CLOSE"); });
}

void PostgresConnection::cursorClosed() {
    if (--m_openCursors > 0 || m_changed || m_broken || PQtransactionStatus(m_conn) != PQTRANS_INTRANS)
        return;
    PQclear(PQexec(m_conn, "COMMIT"));
    m_savepoint = false;
    m_openCursors = 0;
    ++m_transaction;
    m_cleanup.removeIf([](const QByteArray& c) { return c.startsWith("CLOSE"); });
}

void PostgresConnection::setRole(const QByteArray& command) {
    beginStatement(command);
    m_roleCommand = command;
}

QVector<QPair<QString, QString>> PostgresConnection::tableColumns(const QString& schema, const QString& table) {
    const QString key = schema.toUpper() + QLatin1Char('.') + table.toUpper();
    if (const auto found = m_columns.constFind(key); found != m_columns.constEnd())
        return *found;
    QByteArray relation = identifier(table.toLower());
    if (!schema.isEmpty())
        relation = identifier(schema.toLower()) + '.' + relation;
    const char* values[] = {relation.constData()};
    const Result r(PQexecParams(m_conn,
                                "SELECT a.attname, pg_catalog.format_type(a.atttypid, a.atttypmod)"
                                "  FROM pg_catalog.pg_attribute a"
                                " WHERE a.attrelid = pg_catalog.to_regclass($1) AND a.attnum > 0 AND NOT a.attisdropped"
                                " ORDER BY a.attnum",
                                1, nullptr, values, nullptr, nullptr, 0));
    QVector<QPair<QString, QString>> columns;
    if (PQresultStatus(r.get()) != PGRES_TUPLES_OK)
        failStatement(r.get());
    for (int row = 0; row < PQntuples(r.get()); ++row)
        columns.append({QString::fromUtf8(PQgetvalue(r.get(), row, 0)).toUpper(),
                        oracleType(QString::fromUtf8(PQgetvalue(r.get(), row, 1)))});
    m_columns.insert(key, columns);
    return columns;
}

bool PostgresConnection::isSessionTable(const QString& schema, const QString& table) {
    return m_sessionTables.contains(schema.toUpper() + QLatin1Char('.') + table.toUpper());
}

std::optional<oracle::RoutineInfo> PostgresConnection::routine(const QString& qualifiedName) {
    const auto found = m_routines.constFind(qualifiedName.toUpper());
    if (found == m_routines.constEnd())
        return std::nullopt;
    return *found;
}

} // namespace db::postgres
