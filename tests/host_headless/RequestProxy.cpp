/*
 * Relays PostgreSQL client connections to a server and counts the client's requests on the way.
 * One thread accepts connections, and each accepted Link gets two more: one cuts the client's
 * bytes into messages and asks the hook before passing a request on, the other copies the answers
 * back unread. The mutex guards the counter and the list of links and is held while the hook runs,
 * so a hook must not call requests().
 */
#include "RequestProxy.h"

#include "support/LoopbackSockets.h"

#include <QByteArray>

#include <sys/socket.h>
#include <unistd.h>

namespace {

// The length of the first whole message in bytes, 0 while it is incomplete. A connection opens with
// messages without a type byte (a request for TLS, then the start-up), then each has one.
qsizetype wholeMessage(const QByteArray& pending, bool typed) {
    const int header = typed ? 5 : 4;
    if (pending.size() < header)
        return 0;
    // The length field counts itself but not the type byte. A typed message with length 13 takes
    // 13 + 5 - 4 = 14 bytes; an untyped one with length 8 takes 8.
    const qsizetype size = qsizetype(loopback::bigEndian(pending.constData() + header - 4)) + header - 4;
    return pending.size() < size ? 0 : size;
}

} // namespace

struct RequestProxy::Link {
    int client = -1;
    int server = -1;
    std::thread up, down;

    // Shutting down wakes threads blocked in recv but keeps the descriptors valid until both are
    // joined.
    void cut() const {
        ::shutdown(client, SHUT_RDWR);
        ::shutdown(server, SHUT_RDWR);
    }
    ~Link() {
        cut();
        if (up.joinable())
            up.join();
        if (down.joinable())
            down.join();
        ::close(client);
        ::close(server);
    }
};

RequestProxy::RequestProxy(quint16 serverPort, Hook hook) : serverPort_(serverPort), hook_(std::move(hook)) {
    listener_ = loopback::listenOnFreePort(port_);
    acceptor_ = std::thread([this] { acceptLoop(); });
}

RequestProxy::~RequestProxy() {
    stopping_ = true;
    ::shutdown(listener_, SHUT_RDWR);
    acceptor_.join();
    ::close(listener_);
    std::vector<std::unique_ptr<Link>> links;
    {
        // The links are destroyed outside the lock: their destructors join threads that may be
        // waiting for this mutex.
        std::lock_guard<std::mutex> lock(mutex_);
        links.swap(links_);
    }
    links.clear();
}

int RequestProxy::requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

void RequestProxy::goDown() {
    down_ = true;
    for (const auto& link : links_)
        link->cut();
}

void RequestProxy::acceptLoop() {
    while (!stopping_) {
        const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            return;
        if (down_) {
            ::close(client);
            continue;
        }
        auto link = std::make_unique<Link>();
        link->client = client;
        link->server = loopback::connectTo(serverPort_);
        if (link->server < 0)
            continue;
        Link& added = *link;
        // Held until both threads are stored, so a first request cannot reach goDown() before the
        // link is complete.
        std::lock_guard<std::mutex> lock(mutex_);
        links_.push_back(std::move(link));
        added.up = std::thread([this, &added] { clientToServer(added); });
        added.down = std::thread([&added] {
            char buffer[65536];
            for (ssize_t n; (n = ::recv(added.server, buffer, sizeof buffer, 0)) > 0;)
                loopback::sendAll(added.client, buffer, n);
            added.cut();
        });
    }
}

void RequestProxy::clientToServer(Link& link) {
    QByteArray pending;
    bool typed = false;
    char buffer[65536];
    for (ssize_t n; (n = ::recv(link.client, buffer, sizeof buffer, 0)) > 0;) {
        pending.append(buffer, n);
        for (qsizetype size; (size = wholeMessage(pending, typed)) > 0; pending.remove(0, size)) {
            const char type = typed ? pending.at(0) : '\0';
            // 80877103 asks for TLS, 80877104 for GSS encryption: the start-up still follows.
            if (!typed) {
                // Read before typed changes, so type stays '\0' and every opening message counts
                // as a request.
                const quint32 code = loopback::bigEndian(pending.constData() + 4);
                typed = code != 80877103 && code != 80877104;
            }
            if (type == '\0' || type == 'p' || type == 'Q' || type == 'S') {
                std::lock_guard<std::mutex> lock(mutex_);
                // While down, the request is neither numbered nor shown to the hook. This also
                // catches a link accepted just as the proxy went down.
                if (down_ || hook_(++requests_) == Action::GoDown) {
                    goDown();
                    return;
                }
            }
            loopback::sendAll(link.server, pending.constData(), size);
        }
    }
    link.cut();
}
