#pragma once
// Session set-up routines of the host: current company, company permissions, national settings.

#include <QVariant>

namespace db::embedded {
class ServerSession;
}

namespace hostdb {

void registerPkgOrvex();

// The session's current company as SET_EMPRESA left it; null when none was chosen.
QVariant empresaAtual(const db::embedded::ServerSession& session);

} // namespace hostdb
