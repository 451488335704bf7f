#include "db/embedded/EmbeddedDriver.h"

#include "db/Driver.h"
#include "db/embedded/EmbeddedConnection.h"

#include <QtGlobal>

namespace db::embedded {

namespace {

class EmbeddedDriver : public Driver {
public:
    std::unique_ptr<DriverConnection> connect(const QMap<QString, QString>& params) override
    {
        return EmbeddedConnection::open(params.value(QStringLiteral("SERVER NAME")), params.value(QStringLiteral("USER NAME")),
                                        params.value(QStringLiteral("PASSWORD")));
    }
};

} // namespace

void installDriver()
{
    // Every date the server hands over becomes a local QDateTime. With TZ unset the C library
    // checks /etc/localtime again on each conversion, about twenty times per row of a report
    // query; naming the very file it falls back to keeps the zone and drops the repeated checks.
    if (!qEnvironmentVariableIsSet("TZ"))
        qputenv("TZ", ":/etc/localtime");
    registerDriver(QStringLiteral("ORACLE"), [] { return std::make_unique<EmbeddedDriver>(); });
}

} // namespace db::embedded
