#pragma once
// The plumbing of a loopback TCP proxy in front of a PostgreSQL server of a test's or a benchmark's
// own: a listener on a free port of 127.0.0.1, a connection to the server, whole buffers sent, and
// the protocol's big-endian lengths.

#include <QtGlobal>

namespace loopback {

// A socket listening on a free port of 127.0.0.1, whose number goes to port. Throws when none can
// be had.
int listenOnFreePort(quint16& port);

// A socket connected to port on 127.0.0.1, or -1.
int connectTo(quint16 port);

// Sends every byte, unless the peer has gone.
void sendAll(int socket, const char* bytes, qsizetype size);

// The four bytes of a protocol message's length or code.
quint32 bigEndian(const char* bytes);

} // namespace loopback
