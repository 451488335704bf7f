#pragma once
// A loopback proxy in front of the test server that numbers the requests its clients send (a
// connection's opening, a password, a query, a pipeline's sync) and lets a test act at any of them:
// go down there, as a server that is restarted, stopped or killed (every connection cut, new ones
// closed at once until it comes back), or do something first (send the client a signal) and then
// pass the request on. The connections must not use TLS.

#include <QtGlobal>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class RequestProxy {
public:
    enum class Action { Pass, GoDown };
    // Called with each request's number, from 1, before it is passed on; one call at a time.
    using Hook = std::function<Action(int request)>;

    // Listens on a free loopback port and forwards each connection to serverPort on 127.0.0.1.
    RequestProxy(quint16 serverPort, Hook hook);
    ~RequestProxy();
    RequestProxy(const RequestProxy&) = delete;
    RequestProxy& operator=(const RequestProxy&) = delete;

    quint16 port() const { return port_; }
    // Requests numbered so far.
    int requests() const;
    bool down() const { return down_; }
    // Takes connections and passes requests on again, numbering on.
    void comeBack() { down_ = false; }

private:
    struct Link;
    void acceptLoop();
    void clientToServer(Link& link);
    void goDown();

    quint16 serverPort_;
    Hook hook_;
    int listener_ = -1;
    quint16 port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<bool> down_{false};
    mutable std::mutex mutex_;
    int requests_ = 0;
    std::vector<std::unique_ptr<Link>> links_;
    std::thread acceptor_;
};
