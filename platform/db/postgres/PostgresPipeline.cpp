// Requests to the server: one round trip each, waited for under the progress handler, cancelled on the server.
#include "db/postgres/PostgresConnection.h"

#include "db/postgres/PostgresErrors.h"
#include "db/postgres/PostgresValues.h"

#include "db/StatementProgress.h"

#include <libpq-fe.h>

#include <cerrno>
#include <utility>
#include <poll.h>

namespace db::postgres {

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
    // A request sent without waiting is still in the pipeline: its answer comes first.
    const bool unread = std::exchange(m_unread, false);
    if (!unread && !PQenterPipelineMode(m_conn))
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
    if (unread)
        readUnread();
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
        statementEnded();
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
    // A request of its own in pipeline mode, which stays on until the answer is read.
    m_unread = PQenterPipelineMode(m_conn) &&
               PQsendQueryParams(m_conn, command.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0) &&
               PQpipelineSync(m_conn);
    if (!m_unread)
        m_broken = true;
}

void PostgresConnection::readUnread() {
    // Its failure is of no statement's concern: the command only ended a transaction, which it
    // does whether it succeeds or not.
    const Result answer = nextResult();
    if (!answer || nextResult() || PQresultStatus(nextResult().get()) != PGRES_PIPELINE_SYNC)
        lost();
}

void PostgresConnection::lost() {
    m_broken = true;
    m_cancellable = false;
    throw connectionLost();
}

} // namespace db::postgres
