// DATE values as Oracle has them, a calendar day and a wall-clock time with no zone: the same on
// both drivers under any workstation time zone, including a time the zone skips when daylight
// saving starts and the hour it repeats when it ends. SYSDATE alone follows the workstation.
#include "TestDatabase.h"

#include "db/Query.h"

#include <QDateTime>

#include <cstdlib>
#include <ctime>
#include <tuple>

#include <gtest/gtest.h>

using testing_db::Backend;
using testing_db::TestDatabase;

namespace {

// Brazil skipped the midnight of 04/11/2018 and repeated 23:00 to 23:59 of 16/02/2019; Chile
// skipped the midnight of 03/09/2023 and repeated the last hour of 01/04/2023.
const char* const kZones[] = {"America/Sao_Paulo", "America/Santiago", "UTC"};

// Each test runs once for every pair of backend and zone. TZ belongs to the whole process, so the
// fixture changes it around each test rather than once for the suite.
class WallClockDateTest : public ::testing::TestWithParam<std::tuple<Backend, const char*>> {
protected:
    void SetUp() override {
        SKIP_WITHOUT_SERVER(std::get<0>(GetParam()));
        previousZone = qgetenv("TZ");
        // The zone is set before the database is created, so anything that reads it while
        // connecting already sees the parameter's zone. Without tzset the C library could go on
        // using the rules it had loaded earlier.
        qputenv("TZ", std::get<1>(GetParam()));
        tzset();
        test = std::make_unique<TestDatabase>(QStringLiteral("Data_Base"), QStringLiteral("ORACLE"),
                                              std::get<0>(GetParam()));
    }

    // The database goes first, while the zone it was opened under is still in force.
    void TearDown() override {
        test.reset();
        qputenv("TZ", previousZone);
        tzset();
    }

    // Reads the first column of the first row. A null becomes the word null, so a lost date shows
    // up as a mismatch that can be told from an empty text.
    QString text(const QString& sql) const {
        auto query = test->query(sql);
        query->open();
        return query->field(0).isNull() ? QStringLiteral("null") : query->field(0).asString();
    }

    QByteArray previousZone;
    std::unique_ptr<TestDatabase> test;
};

} // namespace

TEST_P(WallClockDateTest, ConversionsAndComparisonsKeepTheWallClock) {
    struct Case {
        const char* oracle;
        const char* answer;
    };
    // A value that passed through an instant would change here. In Sao Paulo 00:30 of 04/11/2018
    // does not exist; moved forward by the skipped hour it would read 01:30, so the first cases
    // would print another time and the last comparison, 00:30 < 01:00, would count 0 rows instead
    // of 1. UTC skips nothing and serves as the control.
    const Case cases[] = {
        {"select to_char(to_date('04/11/2018', 'DD/MM/YYYY'), 'DD/MM/YYYY HH24:MI') from dual", "04/11/2018 00:00"},
        {"select to_char(to_date('04/11/2018 00:30', 'DD/MM/YYYY HH24:MI'), 'DD/MM/YYYY HH24:MI') from dual",
         "04/11/2018 00:30"},
        {"select to_char(to_date('03/09/2023', 'DD/MM/YYYY'), 'DD/MM/YYYY HH24:MI:SS') from dual",
         "03/09/2023 00:00:00"},
        {"select to_char(to_date('03/09/2023 00:59:59', 'DD/MM/YYYY HH24:MI:SS'), 'DD/MM/YYYY HH24:MI:SS') from dual",
         "03/09/2023 00:59:59"},
        {"select to_char(to_date('16/02/2019 23:30', 'DD/MM/YYYY HH24:MI'), 'DD/MM/YYYY HH24:MI') from dual",
         "16/02/2019 23:30"},
        {"select to_char(to_date('01/04/2023 23:30', 'DD/MM/YYYY HH24:MI'), 'DD/MM/YYYY HH24:MI') from dual",
         "01/04/2023 23:30"},
        // The session's date format reads a text date.
        {"select to_char(to_date('04/11/2018'), 'DD/MM/YYYY HH24:MI') from dual", "04/11/2018 00:00"},
        {"select count(*) from dual where to_date('04/11/2018 00:30', 'DD/MM/YYYY HH24:MI') "
         "< to_date('04/11/2018 01:00', 'DD/MM/YYYY HH24:MI')",
         "1"},
    };
    for (const Case& c : cases) {
        // Adds the statement to every failure inside this pass, including one raised while the
        // query runs in text().
        SCOPED_TRACE(c.oracle);
        EXPECT_EQ(text(QString::fromUtf8(c.oracle)), QString::fromUtf8(c.answer));
    }
}

TEST_P(WallClockDateTest, DateValuesAndParametersCrossTheLayerWithTheirFields) {
    // Covers both directions: d and e travel from the database to a QDateTime, while dia travels
    // as a parameter and returns as text formatted by the database.
    auto query = test->query(QStringLiteral("select to_date('04/11/2018 00:30', 'DD/MM/YYYY HH24:MI') d, "
                                            "to_date('03/09/2023', 'DD/MM/YYYY') e, "
                                            "to_char(:dia, 'DD/MM/YYYY HH24:MI') f from dual"));
    // A QDate has no time of day, so the database must see midnight, even on the day when Sao
    // Paulo has none.
    query->paramByName(QStringLiteral("dia")).setAsDate(QDate(2018, 11, 4));
    query->open();
    // The fields are compared as formatted text, not as instants, because the hour and minute
    // themselves are what must survive.
    EXPECT_EQ(query->field(0).asDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm")),
              QStringLiteral("04/11/2018 00:30"));
    EXPECT_EQ(query->field(1).asDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm")),
              QStringLiteral("03/09/2023 00:00"));
    EXPECT_EQ(query->field(2).asString(), QStringLiteral("04/11/2018 00:00"));
}

TEST_P(WallClockDateTest, SysdateIsTheWorkstationsLocalTime) {
    // The clock is read on both sides of the query because the hour may turn in between: with 10
    // before and 11 after, either answer is right. Comparing only down to the hour tolerates the
    // query's running time yet still exposes a SYSDATE taken in another zone.
    const QString before = QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH"));
    const QString sysdate = text(QStringLiteral("select to_char(sysdate, 'DD/MM/YYYY HH24') from dual"));
    const QString after = QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH"));
    EXPECT_TRUE(sysdate == before || sysdate == after) << sysdate.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Zones, WallClockDateTest,
                         ::testing::Combine(::testing::Values(Backend::Embedded, Backend::Server),
                                            ::testing::ValuesIn(kZones)),
                         [](const ::testing::TestParamInfo<WallClockDateTest::ParamType>& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, and they must be unique. The slash is therefore removed and
                             // the backend put in front, giving EmbeddedAmericaSao_Paulo or
                             // ServerUTC.
                             QString zone = QString::fromLatin1(std::get<1>(info.param));
                             zone.remove(QLatin1Char('/'));
                             return std::string(std::get<0>(info.param) == Backend::Embedded ? "Embedded" : "Server") +
                                    zone.toStdString();
                         });
