#include "db/embedded/EmbeddedDriver.h"

#include "db/Driver.h"
#include "db/embedded/EmbeddedConnection.h"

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
    registerDriver(QStringLiteral("ORACLE"), [] { return std::make_unique<EmbeddedDriver>(); });
}

} // namespace db::embedded
