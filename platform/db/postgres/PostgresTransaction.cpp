// The session's transactions, kept as Oracle keeps them and ended where WorkUnit.h says: every rule
// of when a transaction begins, what a failed statement undoes and when the transaction ends is here.
#include "db/postgres/PostgresConnection.h"

#include "db/postgres/PostgresErrors.h"

#include "db/StatementProgress.h"
#include "db/WorkUnit.h"

#include <QRegularExpression>

#include <libpq-fe.h>

#include <algorithm>

namespace db::postgres {

namespace {

// Whether the open transaction has changed a table every session shares, asked in the request of a
// statement that may have (a block calling the server's routines): the session's own copies are
// temporary tables. Without the server's counters nothing can be told, and the change is assumed.
const char* const kChangedSharedTables =
    "SELECT NOT pg_catalog.current_setting('track_counts')::bool OR EXISTS ("
    "SELECT FROM pg_catalog.pg_stat_xact_user_tables WHERE schemaname NOT LIKE 'pg\\_temp\\_%'"
    " AND n_tup_ins + n_tup_upd + n_tup_del > 0)";

// The module writes its staged lists, and the host its session rows (a block of writes), into the
// session's own copies, which the translator names in pg_temp.
bool writesOnlyOwnCopies(const oracle::Translation& statement) {
    static const QRegularExpression ownCopy(QStringLiteral("^\\s*(INSERT\\s+INTO|DELETE\\s+FROM|UPDATE)\\s+pg_temp\\."),
                                            QRegularExpression::CaseInsensitiveOption);
    using Kind = oracle::Translation::Kind;
    return (statement.kind == Kind::Command || statement.kind == Kind::Block) && !statement.steps.isEmpty() &&
           std::all_of(statement.steps.cbegin(), statement.steps.cend(),
                       [](const QByteArray& step) { return ownCopy.match(QString::fromUtf8(step)).hasMatch(); });
}

} // namespace

std::vector<Result> PostgresConnection::roundTrip(const std::vector<Command>& commands, Waiting waiting) {
    checkConnected();
    std::vector<Result> results = m_server.request(commands, waiting == Waiting::Cancellable);
    if (m_server.takeCancelled()) {
        // Oracle undoes a cancelled statement, whether or not the server had finished it.
        if (m_savepoint && PQtransactionStatus(m_server.connection()) != PQTRANS_IDLE)
            roundTrip({{"ROLLBACK TO SAVEPOINT ora_statement"}}, Waiting::Uncancellable);
        statementEnded();
        throw StatementCancelled();
    }
    return results;
}

std::vector<Result> PostgresConnection::runStatement(const std::vector<Command>& commands, bool retryIndeterminate,
                                                     const oracle::Translation* change) {
    checkConnected();
    std::vector<Command> request;
    if (!transactionOpen()) {
        // A unit of work reads one snapshot from its first statement to its last; elsewhere each
        // statement reads what was committed when it started, as on Oracle.
        request.push_back({WorkUnit::active() ? "BEGIN ISOLATION LEVEL REPEATABLE READ" : "BEGIN"});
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
    const bool askShared = change && !m_unsavedWork && !writesOnlyOwnCopies(*change);
    if (askShared)
        request.push_back({kChangedSharedTables});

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
    if (change) {
        m_lastChange = change;
        m_unsavedBefore = m_unsavedWork;
    }
    if (askShared) {
        m_unsavedWork = *PQgetvalue(results.back().get(), 0, 0) == 't';
        results.pop_back();
    }
    results.erase(results.begin(), results.begin() + std::ptrdiff_t(first));
    return results;
}

void PostgresConnection::failStatement(const PGresult* result) {
    const DatabaseError error = statementError(result);
    // A server that shuts down says so before it closes the connection.
    if (PQstatus(m_server.connection()) != CONNECTION_OK || error.code() == connectionLost().code())
        m_server.lost();
    rollbackStatement();
    throw error;
}

void PostgresConnection::rollbackStatement() {
    if (m_savepoint && PQtransactionStatus(m_server.connection()) == PQTRANS_INERROR)
        roundTrip({{"ROLLBACK TO SAVEPOINT ora_statement"}}, Waiting::Uncancellable);
}

void PostgresConnection::endTransaction(bool commit) {
    checkConnected();
    std::vector<Command> request;
    if (transactionOpen())
        request.push_back({commit ? "COMMIT" : "ROLLBACK"});
    if (!commit && !m_roleCommand.isEmpty())
        request.push_back({m_roleCommand});
    forgetTransaction();
    if (!request.empty())
        run(request);
}

void PostgresConnection::forgetTransaction() {
    m_savepoint = false;
    m_unsavedWork = false;
    m_openCursors = 0;
    ++m_transaction;
    // Cursors end with their transaction; nothing is left to clean up.
    m_cleanup.clear();
}

void PostgresConnection::cursorClosed() {
    --m_openCursors;
    statementEnded();
}

void PostgresConnection::statementEnded() {
    if (!WorkUnit::active() && m_openCursors <= 0)
        commitOwnWork();
}

void PostgresConnection::endUnit() noexcept {
    try {
        if (m_server.broken() || m_server.unread())
            return;
        // A failure the session could not undo to its savepoint leaves nothing worth keeping.
        if (!m_unsavedWork && PQtransactionStatus(m_server.connection()) == PQTRANS_INERROR)
            endTransaction(false);
        commitOwnWork();
    } catch (const std::exception&) {
        // A lost connection is found by the next unit; anything else by the next statement.
    }
}

void PostgresConnection::commitOwnWork() {
    // Changes to shared tables wait for the session's COMMIT or ROLLBACK, as on Oracle.
    if (m_unsavedWork || m_server.broken() || m_server.unread() ||
        PQtransactionStatus(m_server.connection()) != PQTRANS_INTRANS)
        return;
    // Nothing waits for the answer: the server ends the transaction at once, and the answer is read
    // with the next request.
    forgetTransaction();
    m_server.sendWithoutWaiting("COMMIT");
}

bool PostgresConnection::transactionOpen() const {
    return !m_server.unread() && PQtransactionStatus(m_server.connection()) != PQTRANS_IDLE;
}

void PostgresConnection::setRole(const QByteArray& command, std::vector<Command> before) {
    before.push_back({command});
    runStatement(before);
    m_roleCommand = command;
}

} // namespace db::postgres
