/*
 * Numbers open connections and keeps each with its session until it is unregistered.
 */
#include "HandleTable_p.h"

#include <QHash>

#include <algorithm>

namespace db::detail {

namespace {
struct Table {
    QHash<qint32, HandleEntry> entries;
    qint32 lastHandle = 0;
};

Table& table() {
    static Table instance;
    return instance;
}
} // namespace

qint32 registerHandle(std::shared_ptr<DriverConnection> connection, const QString& session) {
    Table& t = table();
    // Handles are never reused within a process, so a stale handle cannot reach a newer connection.
    const qint32 handle = ++t.lastHandle;
    t.entries.insert(handle, HandleEntry{std::move(connection), session});
    return handle;
}

// Drops only the table's share of the connection; a database still bound to it keeps it alive. An
// unknown handle is ignored.
void unregisterHandle(qint32 handle) { table().entries.remove(handle); }

// The pointer leads into the hash, so use it before anything is registered or unregistered.
const HandleEntry* lookupHandle(qint32 handle) {
    const auto found = table().entries.constFind(handle);
    return found == table().entries.constEnd() ? nullptr : &*found;
}

std::vector<std::shared_ptr<DriverConnection>> openConnections() {
    QList<qint32> handles = table().entries.keys();
    // A hash has no order, but handles count upwards, so sorting restores the order of opening.
    std::sort(handles.begin(), handles.end());
    std::vector<std::shared_ptr<DriverConnection>> connections;
    for (const qint32 handle : handles)
        connections.push_back(table().entries.value(handle).connection);
    return connections;
}

} // namespace db::detail
