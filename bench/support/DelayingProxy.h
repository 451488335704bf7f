#pragma once
// A loopback TCP proxy in front of a PostgreSQL server that holds back every chunk it passes, in
// each direction, for half of a chosen round trip: a workstation's link to a distant server, on one
// machine. It also reads the protocol messages the clients send (the connection must not use TLS),
// so that a benchmark can say how many requests the server received and how many round trips the
// clients waited for.

#include <QtGlobal>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace bench {

class DelayingProxy {
public:
    struct Counts {
        int roundTrips = 0; // times a client sent after the server had answered it, the connection's first included
        int requests = 0;   // statements the server was asked to run (simple queries and executes)
    };

    // Listens on a free loopback port and forwards each connection to serverPort on 127.0.0.1.
    DelayingProxy(quint16 serverPort, std::chrono::microseconds roundTrip);
    ~DelayingProxy();
    DelayingProxy(const DelayingProxy&) = delete;
    DelayingProxy& operator=(const DelayingProxy&) = delete;

    quint16 port() const { return m_port; }
    // What the clients sent since the last call.
    Counts takeCounts();

private:
    struct Link;
    void acceptLoop();

    quint16 m_serverPort;
    std::chrono::microseconds m_oneWay;
    int m_listener = -1;
    quint16 m_port = 0;
    std::atomic<bool> m_stopping{false};
    std::mutex m_mutex;
    Counts m_counts;
    std::vector<std::unique_ptr<Link>> m_links;
    std::thread m_acceptor;
};

} // namespace bench
