#include "db/embedded/EmbeddedDriver.h"

#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <ctime>
#include <optional>

namespace {

// Puts TZ back as the test found it, whatever the test did.
class ZoneGuard {
public:
    ZoneGuard()
    {
        if (qEnvironmentVariableIsSet("TZ"))
            saved = qgetenv("TZ");
    }
    ~ZoneGuard()
    {
        if (saved)
            qputenv("TZ", *saved);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    std::optional<QByteArray> saved;
};

} // namespace

// The driver names the zone file once so that reading dates does not re-check it, and the wall
// clock of a stored date keeps its place in time.
TEST(DriverInstall, NamesTheDefaultZoneOnlyWhenNoneIsSet)
{
    const struct {
        std::optional<QByteArray> before;
        QByteArray after;
    } cases[] = {{std::nullopt, ":/etc/localtime"}, {QByteArray("America/Sao_Paulo"), "America/Sao_Paulo"}};
    for (const auto& c : cases) {
        ZoneGuard guard;
        if (c.before)
            qputenv("TZ", *c.before);
        else
            qunsetenv("TZ");
        tzset();
        const QDateTime july(QDate(2026, 7, 1), QTime(10, 0));
        const QDateTime january(QDate(2026, 1, 15), QTime(10, 0));
        const qint64 julyUtc = july.toSecsSinceEpoch();
        const qint64 januaryUtc = january.toSecsSinceEpoch();

        db::embedded::installDriver();

        EXPECT_EQ(qgetenv("TZ"), c.after);
        EXPECT_EQ(QDateTime(QDate(2026, 7, 1), QTime(10, 0)).toSecsSinceEpoch(), julyUtc);
        EXPECT_EQ(QDateTime(QDate(2026, 1, 15), QTime(10, 0)).toSecsSinceEpoch(), januaryUtc);
    }
}
