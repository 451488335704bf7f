#pragma once
// The connection to the server and every request sent on it: the commands of one request go in one
// round trip (libpq's pipeline mode), their answers are waited for under the progress handler, and
// a request the handler gives up is cancelled on the server. Knows nothing of transactions: the
// session (PostgresConnection) decides what each request holds.

#include <QByteArray>

#include <memory>
#include <vector>

typedef struct pg_conn PGconn;
typedef struct pg_result PGresult;

namespace db::postgres {

struct ParameterArrays;

struct ResultDeleter {
    void operator()(PGresult* r) const;
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

// One command of a request: SQL text, with its parameters when it has any.
struct Command {
    QByteArray text;
    const ParameterArrays* parameters = nullptr;
};

class Pipeline {
public:
    Pipeline() = default;
    ~Pipeline();
    Pipeline(const Pipeline&) = delete;
    Pipeline& operator=(const Pipeline&) = delete;

    // Takes a new connection (null when libpq had no memory) in place of the previous one, which is
    // closed; broken unless it is open.
    void attach(PGconn* connection);
    PGconn* connection() const { return m_conn; }

    // The connection broke (a request found it closed, or the session knows it lost it): every
    // request throws ORA-03113 until another connection is attached.
    bool broken() const { return m_broken; }
    void markBroken() { m_broken = true; }
    [[noreturn]] void lost();
    // The session went away while nothing ran: the socket is closed, or the server said it ends it.
    bool lostWhileIdle();

    // Sends the commands as one request and returns one answer per command; one after a failed
    // command is PGRES_PIPELINE_ABORTED. A broken connection throws ORA-03113. cancellable: the
    // progress handler may give the request up, which is then cancelled on the server, its answers
    // still read to their end, and takeCancelled() says so once.
    std::vector<Result> request(const std::vector<Command>& commands, bool cancellable);
    bool takeCancelled();
    // Sends a command whose answer nobody waits for: it is read with the next request's answers, so
    // it costs no round trip. A connection that cannot send it is broken.
    void sendWithoutWaiting(const QByteArray& command);
    // A command sent without waiting has not been answered yet.
    bool unread() const { return m_unread; }

private:
    // The one place the driver waits for the server: polls the socket at the progress interval and
    // asks the progress handler in between; sends libpq's cancel request when it answers false.
    Result nextResult();
    void readUnread();
    void cancelRunning();

    PGconn* m_conn = nullptr;
    bool m_broken = true;
    bool m_unread = false;
    bool m_cancelled = false;
    bool m_cancellable = false;
};

} // namespace db::postgres
