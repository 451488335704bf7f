#include "db/postgres/PostgresPipeline.h"

#include "db/postgres/PostgresErrors.h"
#include "db/postgres/PostgresValues.h"

#include "db/StatementProgress.h"

#include <libpq-fe.h>

#include <cerrno>
#include <poll.h>
#include <utility>

namespace db::postgres {

void ResultDeleter::operator()(PGresult* r) const {
    PQclear(r);
}

Pipeline::~Pipeline() {
    PQfinish(m_conn);
}

void Pipeline::attach(PGconn* connection) {
    PQfinish(m_conn);
    m_conn = connection;
    m_broken = !connection || PQstatus(connection) != CONNECTION_OK;
    m_unread = false;
    m_cancelled = false;
    m_cancellable = false;
}

void Pipeline::lost() {
    m_broken = true;
    m_cancellable = false;
    throw connectionLost();
}

bool Pipeline::lostWhileIdle() {
    // Reads what the server sent since the last statement without waiting: a server that shuts down
    // ends its idle sessions with a message and closes them. A read that finds the message stops
    // there, so the closed socket shows only at the second.
    if (!m_broken && PQconsumeInput(m_conn) && PQconsumeInput(m_conn) && PQstatus(m_conn) == CONNECTION_OK)
        return false;
    m_broken = true;
    return true;
}

std::vector<Result> Pipeline::request(const std::vector<Command>& commands, bool cancellable) {
    if (m_broken)
        throw connectionLost();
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
    m_cancellable = cancellable;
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
    return results;
}

bool Pipeline::takeCancelled() {
    return std::exchange(m_cancelled, false);
}

Result Pipeline::nextResult() {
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

void Pipeline::cancelRunning() {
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

void Pipeline::sendWithoutWaiting(const QByteArray& command) {
    // A request of its own in pipeline mode, which stays on until the answer is read.
    m_unread = !m_broken && PQenterPipelineMode(m_conn) &&
               PQsendQueryParams(m_conn, command.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0) &&
               PQpipelineSync(m_conn);
    if (!m_unread)
        m_broken = true;
}

void Pipeline::readUnread() {
    // Its failure is of no statement's concern: the command only ended a transaction, which it
    // does whether it succeeds or not.
    const Result answer = nextResult();
    if (!answer || nextResult() || PQresultStatus(nextResult().get()) != PGRES_PIPELINE_SYNC)
        lost();
}

} // namespace db::postgres
