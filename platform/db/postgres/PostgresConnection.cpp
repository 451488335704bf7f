#include "db/postgres/PostgresConnection.h"

#include "db/oracle/PostgresDialect.h"
#include "db/postgres/PostgresErrors.h"
#include "db/postgres/PostgresStatement.h"

#include "db/StatementProgress.h"
#include "db/postgres/PostgresValues.h"

#include <QRegularExpression>
#include <QTimeZone>

#include <libpq-fe.h>

#include <algorithm>
#include <cerrno>
#include <poll.h>
#include <vector>

#include <locale.h>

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

// libpq words its own messages in the workstation's language when it has a translation; they are
// read here to tell failures apart, so it speaks plain English for the time of the attempt.
PGconn* connectWithoutTranslations(const char* const* keys, const char* const* values) {
    const locale_t plain = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    const locale_t previous = plain ? uselocale(plain) : locale_t(nullptr);
    PGconn* conn = PQconnectdbParams(keys, values, 1);
    if (plain) {
        uselocale(previous);
        freelocale(plain);
    }
    return conn;
}

} // namespace

std::unique_ptr<PostgresConnection> PostgresConnection::open(const QString& serviceName, const QString& user,
                                                             const QString& password) {
    std::unique_ptr<PostgresConnection> c(
        new PostgresConnection({serviceName.toUtf8(), user.toLower().toUtf8(), password.toUtf8()}));
    c->connectServer();
    c->setUpSession();
    return c;
}

void PostgresConnection::connectServer() {
    // The session speaks as Oracle's: dates read day first and written in ISO form, the
    // workstation's time zone for SYSDATE, backslashes in literals taken literally.
    QByteArray options = "-c DateStyle=ISO,DMY -c standard_conforming_strings=on -c bytea_output=hex";
    const QByteArray zone = QTimeZone::systemTimeZoneId();
    if (!zone.isEmpty() && !zone.contains(' '))
        options += " -c TimeZone=" + zone;
    // Before the service name, which may set any of them otherwise: a server that does not answer
    // costs a bounded wait per host, and a link that died without a word (a server switched off, a
    // cable pulled) is noticed within about a minute, while idle or in the middle of a statement,
    // instead of when the system's retransmissions give up a quarter of an hour later.
    std::vector<const char*> keys;
    std::vector<const char*> values;
    const std::pair<const char*, const char*> settings[] = {{"connect_timeout", "10"},
                                                            {"keepalives", "1"},
                                                            {"keepalives_idle", "30"},
                                                            {"keepalives_interval", "10"},
                                                            {"keepalives_count", "3"},
                                                            {"tcp_user_timeout", "60000"},
                                                            {"dbname", m_login.service.constData()},
                                                            {"client_encoding", "UTF8"},
                                                            {"options", options.constData()},
                                                            {"application_name", "r207"}};
    for (const auto& [key, value] : settings) {
        keys.push_back(key);
        values.push_back(value);
    }
    if (!m_login.user.isEmpty()) {
        keys.push_back("user");
        values.push_back(m_login.user.constData());
    }
    if (!m_login.password.isEmpty()) {
        keys.push_back("password");
        values.push_back(m_login.password.constData());
    }
    keys.push_back(nullptr);
    values.push_back(nullptr);

    PQfinish(m_conn);
    m_conn = connectWithoutTranslations(keys.data(), values.data());
    if (!m_conn)
        throw DatabaseError::oracle(4030, QStringLiteral("out of process memory"));
    if (PQstatus(m_conn) != CONNECTION_OK)
        throw connectError(QString::fromUtf8(PQerrorMessage(m_conn)), {m_login.password});
    // The server's notices would go to standard error; the module logs nothing.
    PQsetNoticeProcessor(
        m_conn, [](void*, const char*) {}, nullptr);
}

void PostgresConnection::resume() {
    if (!m_broken && !lostWhileIdle())
        return;
    // A unit that fails to start hands its error to the error dialog, whose own unit would wait for
    // the same absent server again: one attempt serves both.
    constexpr std::chrono::seconds kRetryAfter{1};
    if (m_failure && std::chrono::steady_clock::now() - m_failedAt < kRetryAfter)
        throw *m_failure;
    const bool lostWork = m_unsavedWork;
    try {
        reconnect();
    } catch (const DatabaseError& error) {
        m_broken = true;
        m_failure = error;
        m_failedAt = std::chrono::steady_clock::now();
        throw;
    }
    m_failure.reset();
    // Changes made in the lost session's open transaction are gone, and the user must learn it;
    // a statement that noticed the loss has already said so.
    if (lostWork)
        throw connectionLost();
}

bool PostgresConnection::lostWhileIdle() {
    // Reads what the server sent since the last statement without waiting: a server that shuts down
    // ends its idle sessions with a message and closes them. A read that finds the message stops
    // there, so the closed socket shows only at the second.
    if (PQconsumeInput(m_conn) && PQconsumeInput(m_conn) && PQstatus(m_conn) == CONNECTION_OK)
        return false;
    m_broken = true;
    return true;
}

void PostgresConnection::reconnect() {
    // Nothing of the lost session exists on the new one: no transaction, cursor, prepared statement,
    // temporary table or enabled role, and the routines and columns are read anew (a standby that
    // took over may be a later version of the database).
    m_broken = true;
    m_savepoint = false;
    m_unread = false;
    m_cancelled = false;
    m_cancellable = false;
    m_changed = false;
    m_unsavedWork = false;
    m_openCursors = 0;
    ++m_transaction;
    m_roleCommand.clear();
    m_cleanup.clear();
    m_routines.clear();
    m_sessionTables.clear();
    m_untypedAsText.clear();
    schemaChanged();
    connectServer();
    m_broken = false;
    try {
        setUpSession();
        for (const SessionStatement& kept : m_sessionStatements) {
            const std::unique_ptr<DriverStatement> statement = prepare(kept.sql);
            for (int position = 0; position < kept.values.size(); ++position)
                statement->bind(position, kept.values.at(position));
            statement->execute();
        }
        // Committed, so that the package state set here stays whatever a later statement rolls back.
        endTransaction(true);
    } catch (...) {
        m_broken = true;
        throw;
    }
}

void PostgresConnection::keepForSession(const QString& sql, const QVector<QVariant>& values) {
    // What the set-up changed (package state) is set up again on a new session, so it is no lost work.
    if (m_lastChange && m_lastChange == translation(sql).get())
        m_unsavedWork = m_unsavedBefore;
    for (SessionStatement& kept : m_sessionStatements) {
        if (kept.sql == sql) {
            kept.values = values;
            return;
        }
    }
    m_sessionStatements.append({sql, values});
}

void PostgresConnection::changesData(const oracle::Translation& statement) {
    m_changed = true;
    m_lastChange = &statement;
    m_unsavedBefore = m_unsavedWork;
    // The module writes its staged lists, and the host its session rows (a block of writes), into
    // the session's own copies, which a new session starts empty: the unit of work that writes them
    // also reads them.
    static const QRegularExpression ownCopy(QStringLiteral("^\\s*(INSERT\\s+INTO|DELETE\\s+FROM|UPDATE)\\s+pg_temp\\."),
                                            QRegularExpression::CaseInsensitiveOption);
    using Kind = oracle::Translation::Kind;
    const bool writesOwnCopies =
        (statement.kind == Kind::Command || statement.kind == Kind::Block) && !statement.steps.isEmpty() &&
        std::all_of(statement.steps.cbegin(), statement.steps.cend(),
                    [](const QByteArray& step) { return ownCopy.match(QString::fromUtf8(step)).hasMatch(); });
    if (!writesOwnCopies)
        m_unsavedWork = true;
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
    if (PQresultStatus(found[1].get()) != PGRES_TUPLES_OK)
        throw statementError(found[1].get());
    readColumns(found[1].get());
    const PGresult* routines = found[0].get();
    if (PQresultStatus(routines) != PGRES_TUPLES_OK)
        throw statementError(routines);
    for (int row = 0; row < PQntuples(routines); ++row) {
        const QString schema = QString::fromUtf8(PQgetvalue(routines, row, 0));
        const QString name = QString::fromUtf8(PQgetvalue(routines, row, 1));
        const QString oracleName =
            QString(schema).replace(QLatin1Char('$'), QLatin1Char('.')) + QLatin1Char('.') + name;
        const QString sqlName = QString::fromUtf8(identifier(schema) + '.' + identifier(name));
        m_routines.insert(oracleName.toUpper(), {sqlName, *PQgetvalue(routines, row, 2) == 't'});
    }
    const PGresult* tables = found[2].get();
    if (PQresultStatus(tables) != PGRES_TUPLES_OK) {
        if (qstrcmp(PQresultErrorField(tables, PG_DIAG_SQLSTATE), "42P01") != 0)
            throw statementError(tables);
        return;
    }
    if (PQresultStatus(found[3].get()) != PGRES_COMMAND_OK)
        throw statementError(found[3].get());
    for (int row = 0; row < PQntuples(tables); ++row) {
        m_sessionTables.insert(QString::fromUtf8(PQgetvalue(tables, row, 0)).toUpper() + QLatin1Char('.') +
                               QString::fromUtf8(PQgetvalue(tables, row, 1)).toUpper());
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

std::vector<Result> PostgresConnection::run(const std::vector<Command>& commands) {
    std::vector<Result> results = roundTrip(commands, Waiting::Uncancellable);
    for (const Result& r : results) {
        const ExecStatusType status = PQresultStatus(r.get());
        if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)
            continue;
        const DatabaseError error = statementError(r.get());
        if (error.code() == connectionLost().code())
            lost();
        throw error;
    }
    return results;
}

std::vector<Result> PostgresConnection::roundTrip(const std::vector<Command>& commands, Waiting waiting) {
    checkConnected();
    settle();
    if (!PQenterPipelineMode(m_conn))
        lost();
    for (const Command& c : commands) {
        const ParameterArrays* p = c.parameters;
        const int sent = p ? PQsendQueryParams(m_conn, c.text.constData(), p->count(), p->types.data(), p->data.data(),
                                               p->lengths.data(), p->formats.data(), 0)
                           : PQsendQueryParams(m_conn, c.text.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0);
        if (!sent)
            lost();
    }
    if (!PQpipelineSync(m_conn))
        lost();
    m_cancellable = waiting == Waiting::Cancellable;
    std::vector<Result> results(commands.size());
    for (Result& slot : results) {
        slot = nextResult();
        // Each command's answer ends with an empty one.
        if (!slot || nextResult())
            lost();
    }
    const Result sync = nextResult();
    m_cancellable = false;
    if (PQresultStatus(sync.get()) != PGRES_PIPELINE_SYNC || !PQexitPipelineMode(m_conn))
        lost();
    if (m_cancelled) {
        m_cancelled = false;
        // Oracle undoes a cancelled statement, whether or not the server had finished it.
        if (m_savepoint && PQtransactionStatus(m_conn) != PQTRANS_IDLE)
            roundTrip({{"ROLLBACK TO SAVEPOINT ora_statement"}}, Waiting::Uncancellable);
        if (m_openCursors == 0)
            endReadingTransaction();
        throw StatementCancelled();
    }
    return results;
}

Result PostgresConnection::nextResult() {
    while (PQisBusy(m_conn)) {
        pollfd socket{PQsocket(m_conn), POLLIN, 0};
        const int ready = poll(&socket, 1, int(progressInterval.count()));
        if (m_cancellable && !m_cancelled && !progressCheckpoint())
            cancelRunning();
        if (ready < 0 && errno != EINTR)
            break;
        // A broken connection leaves the error for PQgetResult.
        if (ready > 0 && !PQconsumeInput(m_conn))
            break;
    }
    return Result(PQgetResult(m_conn));
}

void PostgresConnection::cancelRunning() {
    m_cancelled = true;
    PGcancel* cancel = PQgetCancel(m_conn);
    if (!cancel)
        return;
    char error[256];
    // A request the server finished meanwhile is undone all the same; a cancel that cannot reach
    // the server leaves the statement to end by itself, and its answer is still waited for.
    PQcancel(cancel, error, int(sizeof error));
    PQfreeCancel(cancel);
}

void PostgresConnection::sendWithoutWaiting(const QByteArray& command) {
    settle();
    m_unread = PQsendQuery(m_conn, command.constData()) == 1;
    if (!m_unread)
        m_broken = true;
}

void PostgresConnection::settle() {
    if (!m_unread)
        return;
    m_unread = false;
    while (const Result r = nextResult()) {
        if (PQstatus(m_conn) != CONNECTION_OK)
            lost();
    }
}

void PostgresConnection::lost() {
    m_broken = true;
    m_cancellable = false;
    throw connectionLost();
}

std::vector<Result> PostgresConnection::runStatement(const std::vector<Command>& commands, bool retryIndeterminate) {
    checkConnected();
    settle();
    std::vector<Command> request;
    if (PQtransactionStatus(m_conn) == PQTRANS_IDLE) {
        request.push_back({"BEGIN"});
        m_savepoint = false;
    } else if (m_savepoint) {
        // One level of savepoint at a time: the previous statement's is kept no longer.
        request.push_back({"RELEASE SAVEPOINT ora_statement"});
    }
    const size_t savepoint = request.size();
    request.push_back({"SAVEPOINT ora_statement"});
    // After the savepoint, so that a failing cleanup undoes nothing of an earlier statement.
    for (const QByteArray& cleanup : m_cleanup)
        request.push_back({cleanup});
    m_cleanup.clear();
    const size_t first = request.size();
    request.insert(request.end(), commands.begin(), commands.end());

    // A cancel undoes the request to the savepoint it sets.
    m_savepoint = true;
    std::vector<Result> results = roundTrip(request, Waiting::Cancellable);
    m_savepoint = PQresultStatus(results[savepoint].get()) == PGRES_COMMAND_OK;
    for (size_t i = 0; i < results.size(); ++i) {
        const ExecStatusType status = PQresultStatus(results[i].get());
        if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)
            continue;
        const char* state = PQresultErrorField(results[i].get(), PG_DIAG_SQLSTATE);
        if (retryIndeterminate && i >= first && state && qstrcmp(state, "42P18") == 0) {
            rollbackStatement();
            return {};
        }
        failStatement(results[i].get());
    }
    results.erase(results.begin(), results.begin() + std::ptrdiff_t(first));
    return results;
}

void PostgresConnection::failStatement(const PGresult* result) {
    const DatabaseError error = statementError(result);
    // A server that shuts down says so before it closes the connection.
    if (PQstatus(m_conn) != CONNECTION_OK || error.code() == connectionLost().code())
        lost();
    rollbackStatement();
    throw error;
}

void PostgresConnection::rollbackStatement() {
    if (m_savepoint && PQtransactionStatus(m_conn) == PQTRANS_INERROR)
        roundTrip({{"ROLLBACK TO SAVEPOINT ora_statement"}}, Waiting::Uncancellable);
}

void PostgresConnection::endTransaction(bool commit) {
    checkConnected();
    settle();
    std::vector<Command> request;
    if (PQtransactionStatus(m_conn) != PQTRANS_IDLE)
        request.push_back({commit ? "COMMIT" : "ROLLBACK"});
    if (!commit && !m_roleCommand.isEmpty())
        request.push_back({m_roleCommand});
    m_savepoint = false;
    m_changed = false;
    m_unsavedWork = false;
    m_openCursors = 0;
    ++m_transaction;
    // Cursors end with their transaction; nothing is left to clean up.
    m_cleanup.clear();
    if (!request.empty())
        run(request);
}

void PostgresConnection::cursorClosed() {
    if (--m_openCursors <= 0)
        endReadingTransaction();
}

void PostgresConnection::endReadingTransaction() {
    if (m_changed || m_broken || m_unread || PQtransactionStatus(m_conn) != PQTRANS_INTRANS)
        return;
    // Nothing waits for the answer: the server ends the transaction at once, and the answer is read
    // with the next request.
    m_cleanup.clear();
    sendWithoutWaiting("COMMIT");
    m_savepoint = false;
    m_openCursors = 0;
    ++m_transaction;
}

void PostgresConnection::setRole(const QByteArray& command, std::vector<Command> before) {
    before.push_back({command});
    runStatement(before);
    m_roleCommand = command;
}

void PostgresConnection::readColumns(const PGresult* rows) {
    m_columns.clear();
    for (int row = 0; row < PQntuples(rows); ++row) {
        const QString table = QString::fromUtf8(PQgetvalue(rows, row, 1)).toUpper();
        const QPair<QString, QString> column{QString::fromUtf8(PQgetvalue(rows, row, 3)).toUpper(),
                                             oracleType(QString::fromUtf8(PQgetvalue(rows, row, 4)))};
        m_columns[QString::fromUtf8(PQgetvalue(rows, row, 0)).toUpper() + QLatin1Char('.') + table].append(column);
        if (*PQgetvalue(rows, row, 2) == 't')
            m_columns[QLatin1Char('.') + table].append(column);
    }
    m_columnsLoaded = true;
}

QVector<QPair<QString, QString>> PostgresConnection::tableColumns(const QString& schema, const QString& table) {
    if (!m_columnsLoaded)
        readColumns(run({{kColumns}})[0].get());
    return m_columns.value(schema.toUpper() + QLatin1Char('.') + table.toUpper());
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
