#include "db/WorkUnit.h"

#include "HandleTable_p.h"

namespace db {

namespace {
// A unit is an action of the user-interface thread; a session another thread drives is not in it.
thread_local int depth = 0;

void endUnits() noexcept {
    for (const std::shared_ptr<DriverConnection>& connection : detail::openConnections())
        connection->endUnit();
}
} // namespace

WorkUnit::WorkUnit() {
    if (depth == 0) {
        for (const std::shared_ptr<DriverConnection>& connection : detail::openConnections())
            connection->resume();
    }
    ++depth;
}

WorkUnit::~WorkUnit() {
    if (--depth == 0)
        endUnits();
}

bool WorkUnit::active() {
    return depth > 0;
}

void WorkUnit::releaseSnapshot() {
    endUnits();
}

} // namespace db
