/*
 * Wraps the POSIX socket calls for IPv4 loopback connections. Both functions that return a
 * descriptor close it themselves on failure; on success the caller owns it and must close it.
 */
#include "support/LoopbackSockets.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace loopback {

namespace {

sockaddr_in address(quint16 port) {
    // Zeroed first, then filled with port and address in network byte order.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

} // namespace

int listenOnFreePort(quint16& port) {
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Port 0 lets the system choose a free port; getsockname then overwrites bound with the number
    // chosen.
    sockaddr_in bound = address(0);
    socklen_t length = sizeof bound;
    // Evaluation stops at the first failure, so no later call runs on a bad descriptor.
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&bound), sizeof bound) != 0 ||
        ::listen(listener, 16) != 0 || ::getsockname(listener, reinterpret_cast<sockaddr*>(&bound), &length) != 0) {
        if (listener >= 0)
            ::close(listener);
        throw std::runtime_error("cannot listen on a loopback port");
    }
    port = ntohs(bound.sin_port);
    return listener;
}

int connectTo(quint16 port) {
    const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in target = address(port);
    if (server >= 0 && ::connect(server, reinterpret_cast<const sockaddr*>(&target), sizeof target) == 0)
        return server;
    if (server >= 0)
        ::close(server);
    return -1;
}

void sendAll(int socket, const char* bytes, qsizetype size) {
    qsizetype sent = 0;
    while (sent < size) {
        // send may accept only part of the buffer, so the loop resumes after the bytes already
        // taken. MSG_NOSIGNAL turns a closed peer into an error return instead of a SIGPIPE.
        const ssize_t n = ::send(socket, bytes + sent, size_t(size - sent), MSG_NOSIGNAL);
        if (n <= 0)
            return;
        sent += n;
    }
}

quint32 bigEndian(const char* bytes) {
    // Going through quint8 prevents sign extension where char is signed. Bytes 0, 0, 1, 4 give 256
    // + 4 = 260.
    return (quint32(quint8(bytes[0])) << 24) | (quint32(quint8(bytes[1])) << 16) | (quint32(quint8(bytes[2])) << 8) |
           quint32(quint8(bytes[3]));
}

} // namespace loopback
