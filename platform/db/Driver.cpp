#include "db/Driver.h"

#include "db/DatabaseError.h"
#include "db/RowWriter.h"

#include <QHash>

namespace db {

namespace {
// Process-wide: the host and the module it loads share this library, so a driver registered by
// either is visible to both.
QHash<QString, DriverFactory>& registry() {
    static QHash<QString, DriverFactory> factories;
    return factories;
}
} // namespace

bool DriverStatement::fetch(RowWriter& row) {
    if (!next())
        return false;
    const int count = columnCount();
    for (int index = 0; index < count; ++index)
        row.value(value(index));
    return true;
}

void registerDriver(const QString& name, DriverFactory factory) {
    registry().insert(name.toUpper(), std::move(factory));
}

std::unique_ptr<Driver> createDriver(const QString& name) {
    const auto found = registry().constFind(name.toUpper());
    if (found == registry().constEnd() || !*found)
        throw DatabaseError(QStringLiteral("Unknown database driver: %1").arg(name));
    return (*found)();
}

} // namespace db
