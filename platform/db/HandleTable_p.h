#pragma once
// Process-wide table of open connections. A handle is what the host passes to the module: a small
// integer standing for one connection and the session that opened it. Private to the layer.

#include "db/Driver.h"

#include <QString>

#include <memory>
#include <vector>

namespace db::detail {

struct HandleEntry {
    std::shared_ptr<DriverConnection> connection;
    QString session;
};

// Handles start at 1; 0 means "no handle".
qint32 registerHandle(std::shared_ptr<DriverConnection> connection, const QString& session);
void unregisterHandle(qint32 handle);
// Null for a handle that is not (or no longer) registered.
const HandleEntry* lookupHandle(qint32 handle);
// Every open connection, in the order they were opened.
std::vector<std::shared_ptr<DriverConnection>> openConnections();

} // namespace db::detail
