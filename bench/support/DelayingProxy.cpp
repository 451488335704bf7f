/*
 * Forwards each client connection to the server and holds every chunk back for half a round trip,
 * counting the client's requests on the way. Each connection has a Link with four threads: for
 * each direction one reads chunks into a Pipe with the time they are due, and one waits for that
 * time and sends them on. The thread that reads from the client also feeds the bytes to
 * ClientMessages and adds the result to the proxy's counts under its mutex. A reader that meets
 * the end of its stream closes its Pipe, which ends the writer once the queue is empty.
 */
#include "DelayingProxy.h"

#include "support/LoopbackSockets.h"

#include <QByteArray>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <utility>

namespace bench {

namespace {

using Clock = std::chrono::steady_clock;

// Chunks read from one side, each passed on to the other once its delay is over.
struct Pipe {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::pair<Clock::time_point, QByteArray>> chunks;
    bool closed = false;
};

// The protocol's messages from a client: a first message without a type byte (the start-up, or a
// request for TLS or GSS encryption that comes before it), then a type byte and a length each.
class ClientMessages {
public:
    struct Seen {
        int statements = 0;
        bool awaitsAnswer = false; // anything but the goodbye, which the server does not answer
    };

    // A chunk may hold part of a message or several, so bytes collect in m_pending and only whole
    // messages are taken off. What is left waits for the next call, and a message counts in the
    // call that completes it.
    Seen add(const QByteArray& bytes) {
        m_pending += bytes;
        Seen seen;
        for (;;) {
            if (!m_started) {
                // Eight bytes are the length and the code after it. The length counts its own four
                // bytes, so it is the size of the whole message here.
                if (m_pending.size() < 8)
                    break;
                const quint32 length = loopback::bigEndian(m_pending.constData());
                if (quint32(m_pending.size()) < length)
                    break;
                const quint32 code = loopback::bigEndian(m_pending.constData() + 4);
                // 80877103 asks for TLS, 80877104 for GSS encryption: the start-up still follows.
                m_started = code != 80877103 && code != 80877104;
                seen.awaitsAnswer = true;
                m_pending.remove(0, int(length));
                continue;
            }
            if (m_pending.size() < 5)
                break;
            // The length leaves out the type byte, hence the + 1. A 'Q' with the text "SELECT 1"
            // has length 4 + 9 = 13, its closing zero included, and takes 14 bytes.
            const quint32 length = loopback::bigEndian(m_pending.constData() + 1);
            if (quint32(m_pending.size()) < length + 1)
                break;
            // Only simple queries and executes count. The parse, bind and sync messages around an
            // execute do not, so a prepared statement run once is one request.
            if (m_pending[0] == 'Q' || m_pending[0] == 'E')
                ++seen.statements;
            seen.awaitsAnswer = seen.awaitsAnswer || m_pending[0] != 'X';
            m_pending.remove(0, int(length + 1));
        }
        return seen;
    }

private:
    bool m_started = false;
    QByteArray m_pending;
};

} // namespace

struct DelayingProxy::Link {
    int client = -1;
    int server = -1;
    // Starts true so that the first message of the connection counts as a round trip.
    std::atomic<bool> answered{true};
    // Used only by the thread that reads from the client, so it needs no lock.
    ClientMessages messages;
    Pipe toServer, toClient;
    std::vector<std::thread> threads;

    ~Link() {
        ::shutdown(client, SHUT_RDWR);
        ::shutdown(server, SHUT_RDWR);
        // The shutdowns wake the readers blocked in recv, and their closed pipes end the writers.
        // The sockets are closed only after the joins, as a descriptor closed earlier could be
        // given to another connection while a thread still used it.
        for (std::thread& t : threads)
            t.join();
        ::close(client);
        ::close(server);
    }
};

namespace {

// Calls seen with the pipe still locked, so the writer cannot take the chunk before it is counted.
// An answer therefore sets the link's flag before the client can receive it and send its next
// request.
void readInto(int from, Pipe& pipe, std::chrono::microseconds delay,
              const std::function<void(const QByteArray&)>& seen) {
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::recv(from, buffer, sizeof buffer, 0);
        std::lock_guard<std::mutex> lock(pipe.mutex);
        if (n <= 0) {
            pipe.closed = true;
            pipe.changed.notify_all();
            return;
        }
        const QByteArray bytes(buffer, int(n));
        // The delay runs from each chunk's arrival, so delays overlap rather than add up: with 5
        // ms, chunks read at 0 and 1 ms are due at 5 and 6 ms.
        pipe.chunks.emplace_back(Clock::now() + delay, bytes);
        pipe.changed.notify_all();
        seen(bytes);
    }
}

void writeFrom(Pipe& pipe, int to) {
    for (;;) {
        std::unique_lock<std::mutex> lock(pipe.mutex);
        pipe.changed.wait(lock, [&] { return !pipe.chunks.empty() || pipe.closed; });
        // Reached only when the pipe is closed and drained. The end of the stream is passed on in
        // this direction alone, and the other may still carry data.
        if (pipe.chunks.empty()) {
            ::shutdown(to, SHUT_WR);
            return;
        }
        auto [due, bytes] = std::move(pipe.chunks.front());
        pipe.chunks.pop_front();
        // The lock is let go before the sleep so that the reader can go on queueing and stamping
        // chunks at their real arrival.
        lock.unlock();
        std::this_thread::sleep_until(due);
        loopback::sendAll(to, bytes.constData(), bytes.size());
    }
}


} // namespace

DelayingProxy::DelayingProxy(quint16 serverPort, std::chrono::microseconds roundTrip)
    : m_serverPort(serverPort), m_oneWay(roundTrip / 2) {
    m_listener = loopback::listenOnFreePort(m_port);
    // Started last, because the thread uses the listener at once.
    m_acceptor = std::thread([this] { acceptLoop(); });
}

DelayingProxy::~DelayingProxy() {
    m_stopping = true;
    ::shutdown(m_listener, SHUT_RDWR);
    // Once the acceptor has ended no link can be added, so the swap below gets them all.
    m_acceptor.join();
    ::close(m_listener);
    // Taken out first: a link's threads count under the lock until they end.
    std::vector<std::unique_ptr<Link>> links;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        links.swap(m_links);
    }
    links.clear();
}

// Reads and resets under one lock, so a request counted meanwhile falls into either this result or
// the next.
DelayingProxy::Counts DelayingProxy::takeCounts() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return std::exchange(m_counts, Counts());
}

void DelayingProxy::acceptLoop() {
    while (!m_stopping) {
        const int client = ::accept(m_listener, nullptr, nullptr);
        if (client < 0)
            return;
        auto link = std::make_unique<Link>();
        link->client = client;
        link->server = loopback::connectTo(m_serverPort);
        if (link->server < 0) {
            ::close(client);
            continue;
        }
        // Chunks go on as they came, as over a link with delay but no small-packet coalescing.
        const int on = 1;
        ::setsockopt(link->client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        ::setsockopt(link->server, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        // The threads keep this plain pointer. It stays valid when the unique_ptr moves into
        // m_links, and the Link joins its threads before its members go.
        Link* l = link.get();
        l->threads.emplace_back(readInto, l->client, std::ref(l->toServer), m_oneWay, [this, l](const QByteArray& b) {
            const ClientMessages::Seen seen = l->messages.add(b);
            std::lock_guard<std::mutex> lock(m_mutex);
            m_counts.requests += seen.statements;
            // Only the first send after an answer finds the flag true. Three messages sent in a
            // row before any answer make one round trip, and a goodbye leaves the flag as it is.
            if (seen.awaitsAnswer && l->answered.exchange(false))
                ++m_counts.roundTrips;
        });
        l->threads.emplace_back(readInto, l->server, std::ref(l->toClient), m_oneWay,
                                [l](const QByteArray&) { l->answered = true; });
        l->threads.emplace_back(writeFrom, std::ref(l->toServer), l->server);
        l->threads.emplace_back(writeFrom, std::ref(l->toClient), l->client);
        std::lock_guard<std::mutex> lock(m_mutex);
        m_links.push_back(std::move(link));
    }
}

} // namespace bench
