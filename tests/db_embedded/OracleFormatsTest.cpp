#include "db/DatabaseError.h"
#include "db/embedded/OracleFormats.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

using namespace db::embedded;

TEST(OracleFormats, NumberModelsPadAndSignAsOracle)
{
    struct Case {
        double value;
        const char* model;
        const char* expected;
    };
    const Case cases[] = {
        {5, "09", " 05"},          {12, "09", " 12"},       {123, "09", "###"},      {-5, "09", "-05"},
        {5, "999", "   5"},        {-5, "999", "  -5"},     {0, "9", " 0"},          {1234.5, "9G990D00", " 1.234,50"},
        {0.5, "90.99", "  0.50"},  {0.5, "99.99", "   .50"}, {1234.567, "FM9999.99", "1234.57"}, {7, "S09", "+07"},
        {-7, "09MI", "07-"},
    };
    NationalSettings nls; // decimal comma, group point
    for (const Case& c : cases)
        EXPECT_EQ(formatNumber(c.value, QString::fromLatin1(c.model), nls), QString::fromLatin1(c.expected)) << c.value << " " << c.model;
    EXPECT_THROW(formatNumber(1, QStringLiteral("9X"), nls), db::DatabaseError);
    EXPECT_EQ(formatNumberPlain(0.25, nls), QStringLiteral(",25"));
    EXPECT_EQ(formatNumberPlain(-3, nls), QStringLiteral("-3"));
}

TEST(OracleFormats, DatesRoundTripThroughModels)
{
    const QDateTime t(QDate(2026, 1, 31), QTime(14, 5, 9));
    EXPECT_EQ(formatDate(t, QStringLiteral("DD/MM/YYYY HH24:MI:SS")), QStringLiteral("31/01/2026 14:05:09"));
    EXPECT_EQ(formatDate(t, QStringLiteral("dd-MON-yy hh:mi AM")), QStringLiteral("31-JAN-26 02:05 PM"));
    EXPECT_EQ(formatDate(t, QStringLiteral("\"dia\" DD")), QStringLiteral("dia 31"));
    EXPECT_EQ(parseDate(QStringLiteral("31/01/2026 14:05:09"), QStringLiteral("DD/MM/YYYY HH24:MI:SS")), t);
    EXPECT_EQ(parseDate(QStringLiteral("1/2/2026"), QStringLiteral("DD/MM/YYYY")), QDateTime(QDate(2026, 2, 1), QTime(0, 0)));
    EXPECT_EQ(canonicalDate(t), QStringLiteral("2026-01-31 14:05:09"));
    EXPECT_EQ(parseCanonicalDate(QStringLiteral("2026-01-31 14:05:09")), t);
    EXPECT_FALSE(parseCanonicalDate(QStringLiteral("2026-01-31")));

    struct Bad {
        const char* text;
        const char* model;
        int code;
    };
    const Bad bad[] = {{"32/01/2026", "DD/MM/YYYY", 1847}, {"01/13/2026", "DD/MM/YYYY", 1843}, {"ab/01/2026", "DD/MM/YYYY", 1858},
                       {"01/01/2026 x", "DD/MM/YYYY", 1830}, {"01/01/2026", "DD/QQ", 1821}};
    for (const Bad& b : bad) {
        try {
            parseDate(QString::fromLatin1(b.text), QString::fromLatin1(b.model));
            ADD_FAILURE() << b.text;
        } catch (const db::DatabaseError& e) {
            EXPECT_EQ(e.code(), b.code) << b.text;
        }
    }
}

TEST(OracleFormats, NumbersReadWithTheSessionDecimalSeparator)
{
    NationalSettings nls;
    EXPECT_DOUBLE_EQ(parseNumber(QStringLiteral(" -12,5 "), nls), -12.5);
    EXPECT_DOUBLE_EQ(parseNumber(QStringLiteral("1001"), nls), 1001);
    for (const char* bad : {"12.5", "1.000,5", "", "-", "1e3", "12,5,1"})
        EXPECT_THROW(parseNumber(QString::fromLatin1(bad), nls), db::DatabaseError) << bad;
    nls.decimalSeparator = QLatin1Char('.');
    EXPECT_DOUBLE_EQ(parseNumber(QStringLiteral("12.5"), nls), 12.5);
}
