/*
 * Keeps two process-wide registries under upper-case driver names: one general factory per name,
 * and a list of drivers that each claim certain services. createDriver() returns the general
 * driver directly unless service drivers exist under the name; then it returns a router, which
 * postpones the choice until connect() receives the parameters.
 */
#include "db/Driver.h"

#include "db/DatabaseError.h"
#include "db/RowWriter.h"

#include <QHash>
#include <QVector>

namespace db {

namespace {
// Process-wide: the host and the module it loads share this library, so a driver registered by
// either is visible to both.
QHash<QString, DriverFactory>& registry() {
    // Built on first use, so registration also works from static initialisers in other source
    // files.
    static QHash<QString, DriverFactory> factories;
    return factories;
}

struct ServiceDriver {
    std::function<bool(const QString&)> accepts;
    DriverFactory factory;
};

QHash<QString, QVector<ServiceDriver>>& serviceDrivers() {
    static QHash<QString, QVector<ServiceDriver>> drivers;
    return drivers;
}

[[noreturn]] void unknownDriver(const QString& name) {
    throw DatabaseError(QStringLiteral("Unknown database driver: %1").arg(name));
}

// Chooses the driver when a connection is opened, as only then the service name is known.
class ServiceRouter : public Driver {
public:
    ServiceRouter(QString name, QVector<ServiceDriver> services, DriverFactory fallback)
        : m_name(std::move(name)), m_services(std::move(services)), m_fallback(std::move(fallback)) {}

    std::unique_ptr<DriverConnection> connect(const QMap<QString, QString>& params) override {
        // The key must match exactly, capitals included; without it the predicates receive a null
        // string.
        const QString service = params.value(QStringLiteral("SERVER NAME"));
        for (const ServiceDriver& s : m_services) {
            // The first driver to accept wins, so registration order matters. The driver object is
            // a temporary destroyed on return, so a connection must not refer back to it.
            if (s.accepts(service))
                return s.factory()->connect(params);
        }
        // A name that has only service drivers fails here, at connect time, rather than in
        // createDriver().
        if (!m_fallback)
            unknownDriver(m_name);
        return m_fallback()->connect(params);
    }

private:
    QString m_name;
    QVector<ServiceDriver> m_services;
    DriverFactory m_fallback;
};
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
    // Registering a name again replaces its factory, whereas service drivers accumulate.
    registry().insert(name.toUpper(), std::move(factory));
}

void registerServiceDriver(const QString& name, std::function<bool(const QString&)> accepts, DriverFactory factory) {
    serviceDrivers()[name.toUpper()].append({std::move(accepts), std::move(factory)});
}

std::unique_ptr<Driver> createDriver(const QString& name) {
    // An unknown name yields an empty function, which is tested before use here and in the router.
    const DriverFactory fallback = registry().value(name.toUpper());
    const auto services = serviceDrivers().constFind(name.toUpper());
    if (services != serviceDrivers().constEnd())
        return std::make_unique<ServiceRouter>(name, *services, fallback);
    if (!fallback)
        unknownDriver(name);
    return fallback();
}

} // namespace db
