/*
 * Holds one libpq session and doubles as the catalog the Oracle translator reads while it
 * translates. Opening connects and then loads routines, columns and session tables in a single
 * round trip; later lookups are answered from those maps in memory. Preparing a statement checks
 * the connection, takes the translation from the cache or makes it, and hands it to a
 * PostgresStatement. Map keys are upper case and the lookups fold their arguments the same way, so
 * both sides must change together.
 */
#include "db/postgres/PostgresConnection.h"

#include "db/oracle/PostgresDialect.h"
#include "db/postgres/PostgresErrors.h"
#include "db/postgres/PostgresStatement.h"

#include <libpq-fe.h>

namespace db::postgres {

namespace {

// The Oracle type family of a column, as the translator reads declared types.
QString oracleType(const QString& serverType) {
    for (const char* number : {"numeric", "integer", "bigint", "smallint", "double", "real"}) {
        if (serverType.startsWith(QLatin1String(number)))
            return QStringLiteral("NUMBER");
    }
    if (serverType.startsWith(QLatin1String("timestamp")) || serverType == QLatin1String("date"))
        return QStringLiteral("DATE");
    // Other types keep their own name: character varying(20) matches neither the number nor the
    // date prefixes the translator tests, so it counts as text.
    return serverType.toUpper();
}

// Every table's columns in one request, rather than one catalog query per table a statement names.
// Other sessions' temporary tables are theirs alone.
const char* const kColumns =
    "SELECT n.nspname, c.relname, pg_catalog.pg_table_is_visible(c.oid), a.attname,"
    "       pg_catalog.format_type(a.atttypid, a.atttypmod)"
    "  FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace"
    "  JOIN pg_catalog.pg_attribute a ON a.attrelid = c.oid"
    " WHERE c.relkind IN ('r', 'v', 'm', 'p', 'f') AND a.attnum > 0 AND NOT a.attisdropped"
    "   AND n.nspname NOT IN ('pg_catalog', 'information_schema') AND n.nspname NOT LIKE 'pg\\_toast%'"
    "   AND (n.nspname NOT LIKE 'pg\\_temp\\_%' OR n.oid = pg_catalog.pg_my_temp_schema())"
    " ORDER BY c.oid, a.attnum";

// The DO block below returns no rows, so the names it copies are fetched here as well.
const char* const kSessionTables = "SELECT schema_name, table_name FROM orvex_meta.session_tables";
// Each session table's private copy, named as the dialect names it (sessionTableName): schema$table
// in lower case. The copy belongs to the login user, but the module writes it after SET ROLE to a role the user
// does not inherit from; no other session can reach a session's temporary table anyway.
const char* const kCopySessionTables =
    "DO $copies$ DECLARE t record; copy text; BEGIN"
    " FOR t IN SELECT lower(schema_name) s, lower(table_name) n FROM orvex_meta.session_tables LOOP"
    "  copy := pg_catalog.quote_ident(t.s || '$' || t.n);"
    "  EXECUTE pg_catalog.format('CREATE TEMP TABLE pg_temp.%s (LIKE %I.%I INCLUDING DEFAULTS INCLUDING INDEXES)',"
    "                            copy, t.s, t.n);"
    "  EXECUTE pg_catalog.format('GRANT SELECT, INSERT, UPDATE, DELETE ON pg_temp.%s TO PUBLIC', copy);"
    " END LOOP; END $copies$";

} // namespace

std::unique_ptr<PostgresConnection> PostgresConnection::open(const QString& serviceName, const QString& user,
                                                             const QString& password) {
    std::unique_ptr<PostgresConnection> c(
        new PostgresConnection({serviceName.toUtf8(), user.toLower().toUtf8(), password.toUtf8()}));
    // Set-up needs the live connection. If either step throws, the unique_ptr destroys the
    // half-made object.
    c->connectServer();
    c->setUpSession();
    return c;
}

std::unique_ptr<DriverStatement> PostgresConnection::prepare(const QString& sql) {
    checkConnected();
    return std::make_unique<PostgresStatement>(*this, translation(sql));
}

std::shared_ptr<const oracle::Translation> PostgresConnection::translation(const QString& sql) {
    // The lambda runs only on a cache miss. This object is passed as the catalog, so translating
    // may call back into tableColumns, isSessionTable and routine.
    return m_translations.get(sql,
                              [&] { return oracle::OracleTranslator(*this, oracle::postgresTarget()).translate(sql); });
}

void PostgresConnection::checkConnected() const {
    if (m_server.broken())
        throw notConnected();
}

std::vector<Result> PostgresConnection::run(const std::vector<Command>& commands) {
    std::vector<Result> results = roundTrip(commands, Waiting::Uncancellable);
    for (const Result& r : results) {
        const ExecStatusType status = PQresultStatus(r.get());
        if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)
            continue;
        const DatabaseError error = statementError(r.get());
        if (error.code() == connectionLost().code())
            m_server.lost();
        throw error;
    }
    return results;
}

QString PostgresConnection::newName(const char* prefix) {
    // The counter is raised first and shared by every prefix: prefix s with the counter at 0 gives
    // ora_s_1.
    return QStringLiteral("ora_%1_%2").arg(QLatin1String(prefix)).arg(++m_names);
}

QByteArray PostgresConnection::identifier(const QString& name) const {
    const QByteArray utf8 = name.toUtf8();
    char* escaped = PQescapeIdentifier(m_server.connection(), utf8.constData(), size_t(utf8.size()));
    if (!escaped)
        throw DatabaseError::oracle(4030, QStringLiteral("out of process memory"));
    // libpq allocated the escaped text, so it is copied before PQfreemem releases it.
    QByteArray out(escaped);
    PQfreemem(escaped);
    return out;
}

void PostgresConnection::setUpSession() {
    // Standalone routines live in the owner's schema, package routines in a schema per package
    // named owner$package. The list of session tables and their copies come last: a database
    // without the list fails only those. The copies are made on the server from the same list, so
    // the whole set-up is one round trip.
    const std::vector<Result> found =
        roundTrip({{"SELECT n.nspname, p.proname, p.prorettype = 'pg_catalog.void'::pg_catalog.regtype"
                    "  FROM pg_catalog.pg_proc p JOIN pg_catalog.pg_namespace n ON n.oid = p.pronamespace"
                    " WHERE n.nspname NOT IN ('pg_catalog', 'information_schema') AND n.nspname NOT LIKE 'pg\\_%'"},
                   {kColumns},
                   {kSessionTables},
                   {kCopySessionTables}},
                  Waiting::Uncancellable);
    // Results are indexed by the order of the commands above: 0 routines, 1 columns, 2 session
    // tables, 3 their copies.
    if (PQresultStatus(found[1].get()) != PGRES_TUPLES_OK)
        throw statementError(found[1].get());
    readColumns(found[1].get());
    const PGresult* routines = found[0].get();
    if (PQresultStatus(routines) != PGRES_TUPLES_OK)
        throw statementError(routines);
    for (int row = 0; row < PQntuples(routines); ++row) {
        const QString schema = QString::fromUtf8(PQgetvalue(routines, row, 0));
        const QString name = QString::fromUtf8(PQgetvalue(routines, row, 1));
        // Package pay of owner hr lives in schema hr$pay, so its routine f gets the key HR.PAY.F;
        // a standalone hr.f gets HR.F.
        const QString oracleName =
            QString(schema).replace(QLatin1Char('$'), QLatin1Char('.')) + QLatin1Char('.') + name;
        const QString sqlName = QString::fromUtf8(identifier(schema) + '.' + identifier(name));
        m_routines.insert(oracleName.toUpper(), {sqlName, *PQgetvalue(routines, row, 2) == 't'});
    }
    const PGresult* tables = found[2].get();
    if (PQresultStatus(tables) != PGRES_TUPLES_OK) {
        // 42P01 is PostgreSQL's code for an undefined table. Without the list there are no session
        // tables, and the result of the copies, which read the same list, is left unchecked.
        if (qstrcmp(PQresultErrorField(tables, PG_DIAG_SQLSTATE), "42P01") != 0)
            throw statementError(tables);
        return;
    }
    // Names are registered only after the copies are known to exist, since a registered name makes
    // isSessionTable answer true.
    if (PQresultStatus(found[3].get()) != PGRES_COMMAND_OK)
        throw statementError(found[3].get());
    for (int row = 0; row < PQntuples(tables); ++row) {
        m_sessionTables.insert(QString::fromUtf8(PQgetvalue(tables, row, 0)).toUpper() + QLatin1Char('.') +
                               QString::fromUtf8(PQgetvalue(tables, row, 1)).toUpper());
    }
}

void PostgresConnection::readColumns(const PGresult* rows) {
    m_columns.clear();
    for (int row = 0; row < PQntuples(rows); ++row) {
        const QString table = QString::fromUtf8(PQgetvalue(rows, row, 1)).toUpper();
        const QPair<QString, QString> column{QString::fromUtf8(PQgetvalue(rows, row, 3)).toUpper(),
                                             oracleType(QString::fromUtf8(PQgetvalue(rows, row, 4)))};
        m_columns[QString::fromUtf8(PQgetvalue(rows, row, 0)).toUpper() + QLatin1Char('.') + table].append(column);
        // A table visible on the search path is also filed under an empty schema, so emp in hr has
        // the keys HR.EMP and .EMP, and an unqualified lookup finds the second. Rows come ordered
        // by attnum, which keeps the order an INSERT without a column list depends on.
        if (*PQgetvalue(rows, row, 2) == 't')
            m_columns[QLatin1Char('.') + table].append(column);
    }
    m_columnsLoaded = true;
}

QVector<QPair<QString, QString>> PostgresConnection::tableColumns(const QString& schema, const QString& table) {
    // The temporary vector owns the result until readColumns returns, so the raw pointer stays
    // valid. A failed query throws and leaves the flag unset, and the next call tries again.
    if (!m_columnsLoaded)
        readColumns(run({{kColumns}})[0].get());
    // An unknown table gives an empty list, not an error.
    return m_columns.value(schema.toUpper() + QLatin1Char('.') + table.toUpper());
}

bool PostgresConnection::isSessionTable(const QString& schema, const QString& table) {
    return m_sessionTables.contains(schema.toUpper() + QLatin1Char('.') + table.toUpper());
}

std::optional<oracle::RoutineInfo> PostgresConnection::routine(const QString& qualifiedName) {
    // The key is dotted, as setUpSession builds it: owner.name or owner.package.name, in any
    // letter case.
    const auto found = m_routines.constFind(qualifiedName.toUpper());
    if (found == m_routines.constEnd())
        return std::nullopt;
    return *found;
}

} // namespace db::postgres
