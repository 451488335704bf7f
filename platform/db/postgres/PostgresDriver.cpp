/*
 * Registers a factory of stateless drivers under a service-name test; each connect passes three
 * parameters on to PostgresConnection::open.
 */
#include "db/postgres/PostgresDriver.h"

#include "db/Driver.h"
#include "db/postgres/PostgresConnection.h"

#include <QRegularExpression>

namespace db::postgres {

namespace {

class PostgresDriver : public Driver {
public:
    std::unique_ptr<DriverConnection> connect(const QMap<QString, QString>& params) override {
        // A key missing from the map arrives as an empty string, not as an error.
        return PostgresConnection::open(params.value(QStringLiteral("SERVER NAME")),
                                        params.value(QStringLiteral("USER NAME")),
                                        params.value(QStringLiteral("PASSWORD")));
    }
};

} // namespace

bool isServiceName(const QString& serviceName) {
    // Only the start is tested: "host = db1" matches, while "/data/a=b.db" does not, because its
    // slash precedes the letters.
    static const QRegularExpression form(QStringLiteral("^\\s*(postgres(ql)?://|[a-z_]+\\s*=)"));
    return form.match(serviceName).hasMatch();
}

void installDriver() {
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    registerServiceDriver(QStringLiteral("ORACLE"), isServiceName, [] { return std::make_unique<PostgresDriver>(); });
}

} // namespace db::postgres
