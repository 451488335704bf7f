/*
 * Puts number and date format models through tables of value, model and expected text, then goes
 * the other way and reads dates and numbers back from text. The tables use NationalSettings as
 * constructed, with a decimal comma and a group point. Refusals are compared by Oracle error code
 * through errorCode, so a model accepted by mistake shows up as 0 against the code expected.
 */
#include "db/embedded/OracleFormats.h"
#include "db/DatabaseError.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <functional>

using namespace db::embedded;

namespace {

// The Oracle error code an action fails with, 0 when it succeeds.
int errorCode(const std::function<void()>& action) {
    // Only DatabaseError is turned into a number. Any other exception leaves this helper and fails
    // the test that called it.
    try {
        action();
    } catch (const db::DatabaseError& e) {
        return e.code();
    }
    return 0;
}

} // namespace

TEST(OracleFormats, NumberModelsLayOutDigitsAndSignsAsOracle) {
    struct Case {
        double value;
        const char* model;
        const char* expected;
    };
    // Outside FM, the width of a result comes from its model, with a place kept for the sign. So 1
    // through 9999 takes five characters, and 123 through 09 overflows into three # marks, two for
    // the digits and one for the sign. Blanks in the expected texts are therefore part of the
    // check.
    const Case cases[] = {
        // Oracle's own table of results
        {0, "99.99", "   .00"},
        {0.1, "99.99", "   .10"},
        {-0.2, "99.99", "  -.20"},
        {0, "90.99", "  0.00"},
        {0.1, "90.99", "  0.10"},
        {-0.2, "90.99", " -0.20"},
        {0, "9999", "    0"},
        {1, "9999", "    1"},
        {0, "B9999", "     "},
        {1, "B9999", "    1"},
        {0, "B90.99", "      "},
        {123.456, "999.999", " 123.456"},
        {-123.456, "999.999", "-123.456"},
        {123.456, "FM999.009", "123.456"},
        {123.45, "FM999.009", "123.45"},
        {123.0, "FM999.009", "123.00"},
        {123.456, "9.9EEEE", "  1.2E+02"},
        {1e123, "9.9EEEE", " 1.0E+123"},
        {123.456, "FM9.9EEEE", "1.2E+02"},
        {1234567890, "9999999999S", "1234567890+"},
        // leading zeros, overflow, rounding half away from zero on the decimal value
        {5, "09", " 05"},
        {-5, "09", "-05"},
        {123, "09", "###"},
        {0.125, "9.99", "  .13"},
        {1.005, "9.99", " 1.01"},
        {-2.5, "FM9", "-3"},
        {0.0001, "9.99", "  .00"},
        {-0.0001, "9.99", "  .00"},
        {5, "FM99.99", "5."},
        {0, "FM99.99", "0."},
        // separators: literal or the session's, a group only between shown digits
        {1234.5, "9G990D00", " 1.234,50"},
        {1234, "9,999", " 1,234"},
        {5, "9,999", "     5"},
        {1234, "FM9,999.99", "1,234."},
        // signs, currency, scaling, Roman numerals, text minimum
        {7, "S09", "+07"},
        {-5, "999S", "  5-"},
        {-7, "09MI", "07-"},
        {7, "09MI", "07 "},
        {-5, "999PR", "  <5>"},
        {5, "999PR", "   5 "},
        {5, "$999", "   $5"},
        {-5, "$999", "  -$5"},
        {12.34, "99V9", " 123"},
        {-0.5, "9.9EEEE", " -5.0E-01"},
        {9.96, "9.9EEEE", "  1.0E+01"},
        {0, "9EEEE", "  0E+00"},
        {1999, "RN", "        MCMXCIX"},
        {1999.4, "FMrn", "mcmxcix"},
        {4000, "RN", "###############"},
        {0.5, "TM", ",5"},
        {-12, "tm9", "-12"},
    };
    // D, G and TM take their separators from these settings, so 0.5 through TM gives ",5", while a
    // point or comma written in the model is printed as it stands.
    NationalSettings nls; // decimal comma, group point
    for (const Case& c : cases)
        EXPECT_EQ(formatNumber(c.value, QString::fromLatin1(c.model), nls), QString::fromLatin1(c.expected))
            << c.value << " " << c.model;

    // The value is a plain 1, so the refusal comes from the model itself: an unknown letter, a
    // repeated sign or point, a group mark at the start or after the point, or more than one digit
    // before the point of an exponent.
    for (const char* model : {"9X", "XX", "C99", "L99", "U99", "9.9.9", ",999", "99.9,9", "S99S", "9V9.9", "99EEEE",
                              "$$9", "BB9", "9A", "99.9EEEE"})
        EXPECT_EQ(errorCode([&] { formatNumber(1, QString::fromLatin1(model), nls); }), 1481) << model;

    // The plain form keeps no sign place and writes no zero before the separator.
    EXPECT_EQ(formatNumberPlain(0.25, nls), QStringLiteral(",25"));
    EXPECT_EQ(formatNumberPlain(-3, nls), QStringLiteral("-3"));
}

TEST(OracleFormats, DateModelsGiveEveryElementAsOracle) {
    struct Case {
        QDateTime value;
        const char* model;
        const char* expected;
    };
    // One-digit day, month, hour, minute and second make the zero padding visible, and FM taking
    // it away. The same moment gives SSSSS as 9 * 3600 + 4 * 60 + 5 = 32645.
    const QDateTime tuesday(QDate(2026, 2, 3), QTime(9, 4, 5));
    // Day 365 falls in WW 53, since weeks of seven days counted from 1 January give 364 / 7 + 1 =
    // 53.
    const QDateTime lastDay(QDate(2026, 12, 31), QTime(23, 59, 59));
    const QDateTime newYear(QDate(2027, 1, 1), QTime(12, 0, 0));
    // The case of the output follows the case of the element. Month and day names are padded to
    // nine characters, the length of the longest, until FM appears; FM acts only from its place
    // on, so "DDD FMDDD" gives "034 34".
    const Case cases[] = {
        {tuesday, "DD/MM/YYYY HH24:MI:SS", "03/02/2026 09:04:05"},
        {tuesday, "DDD FMDDD", "034 34"},
        {lastDay, "DDD", "365"},
        {tuesday, "dd-MON-yy hh:mi AM", "03-FEB-26 09:04 AM"},
        {tuesday, "Month;MONTH;month;Mon;mon", "February ;FEBRUARY ;february ;Feb;feb"},
        {tuesday, "fmDay, dd fmMonth.", "Tuesday, 3 February ."},
        {tuesday, "DAY;DY;dy;Dy;D", "TUESDAY  ;TUE;tue;Tue;3"},
        {tuesday, "Q WW W IW J", "1 05 1 06 2461075"},
        {lastDay, "WW W IW IYYY", "53 5 53 2026"},
        {newYear, "IYYY IYY IY I-IW YYYY", "2026 026 26 6-53 2027"},
        {tuesday, "YYY YY Y RR RRRR Y,YYY", "026 26 6 26 2026 2,026"},
        {tuesday, "CC;SCC;SYYYY;FMSYYYY", "21; 21; 2026;2026"},
        {tuesday, "HH HH12 HH24 SSSSS", "09 09 09 32645"},
        {lastDay, "HH:MI:SS PM p.m.", "11:59:59 PM p.m."},
        {tuesday, "AD bc A.D. b.c.", "AD ad A.D. a.d."},
        {tuesday, "RM;rm;FMRM", "II  ;ii  ;II"},
        {lastDay, "RM", "XII "},
        {tuesday, "Year;YEAR;SYEAR", "Twenty Twenty-Six;TWENTY TWENTY-SIX; TWENTY TWENTY-SIX"},
        {QDateTime(QDate(2000, 1, 1), QTime(0, 0)), "YEAR", "TWO THOUSAND"},
        {QDateTime(QDate(2005, 1, 1), QTime(0, 0)), "year", "two thousand five"},
        {QDateTime(QDate(1900, 1, 1), QTime(0, 0)), "YEAR", "NINETEEN HUNDRED"},
        {tuesday, "DDTH ddth FMDDTH MMth", "03RD 03rd 3RD 2nd"},
        {QDateTime(QDate(2026, 2, 12), QTime(0, 0)), "FMDDTH", "12TH"},
        {tuesday, "SSX", "05,"},
        {tuesday, "FXDD;MM:YYYY", "03;02:2026"},
        {tuesday, "\"dia\" DD \"de\" YYYY", "dia 03 de 2026"},
    };
    const NationalSettings nls;
    for (const Case& c : cases)
        EXPECT_EQ(formatDate(c.value, QString::fromLatin1(c.model), nls), QString::fromLatin1(c.expected)) << c.model;

    // Elements a DATE cannot serve, those hanging on settings this server does not keep, and
    // anything unknown.
    for (const char* model : {"HH24:MI:SS.FF", "FF3", "TZH:TZM", "TZR", "TZD", "DL", "DS", "TS", "E", "EE", "DDSP",
                              "DDSPTH", "MONTHTH", "DSS", "YYYY#", "\"open", "Q!"})
        EXPECT_EQ(errorCode([&] { formatDate(tuesday, QString::fromLatin1(model), nls); }), 1821) << model;
    // YEAR spells 1900 and 2005 in the table above, but 1905 is refused with the same code as an
    // unknown element.
    EXPECT_EQ(errorCode([&] { formatDate(QDateTime(QDate(1905, 1, 1), QTime(0, 0)), QStringLiteral("YEAR"), nls); }),
              1821);
}

TEST(OracleFormats, DatesReadThroughModels) {
    // An afternoon hour makes the meridian count: 02 with pm must come back as 14.
    const QDateTime t(QDate(2026, 1, 31), QTime(14, 5, 9));
    EXPECT_EQ(parseDate(QStringLiteral("31/01/2026 14:05:09"), QStringLiteral("DD/MM/YYYY HH24:MI:SS")), t);
    EXPECT_EQ(parseDate(QStringLiteral("31-jan-26 02:05:09 pm"), QStringLiteral("DD-MON-RR HH:MI:SS AM")), t);
    // Day and month are read in the model's order from single digits, and a model without time
    // elements leaves the time at midnight.
    EXPECT_EQ(parseDate(QStringLiteral("1/2/2026"), QStringLiteral("fmDD/MM/YYYY")),
              QDateTime(QDate(2026, 2, 1), QTime(0, 0)));
    EXPECT_EQ(canonicalDate(t), QStringLiteral("2026-01-31 14:05:09"));
    EXPECT_EQ(parseCanonicalDate(QStringLiteral("2026-01-31 14:05:09")), t);
    // The canonical form needs its time part. A date alone comes back as a false result, not as an
    // exception.
    EXPECT_FALSE(parseCanonicalDate(QStringLiteral("2026-01-31")));

    struct Bad {
        const char* text;
        const char* model;
        int code;
    };
    // The first four rows fail on the text: day out of range, month out of range, letters where
    // digits belong, and characters left over after the model ends. The last four fail on the
    // model, because Q, FX, DDD and TH are accepted when writing a date but not when reading one.
    const Bad bad[] = {{"32/01/2026", "DD/MM/YYYY", 1847}, {"01/13/2026", "DD/MM/YYYY", 1843},
                       {"ab/01/2026", "DD/MM/YYYY", 1858}, {"01/01/2026 x", "DD/MM/YYYY", 1830},
                       {"01/01/2026", "DD/QQ", 1821},      {"01/01/2026", "FXDD/MM/YYYY", 1821},
                       {"031 2026", "DDD YYYY", 1821},     {"01ST/01/2026", "DDTH/MM/YYYY", 1821}};
    for (const Bad& b : bad)
        EXPECT_EQ(errorCode([&] { parseDate(QString::fromLatin1(b.text), QString::fromLatin1(b.model)); }), b.code)
            << b.text << " " << b.model;
}

TEST(OracleFormats, NumbersReadWithTheSessionDecimalSeparator) {
    NationalSettings nls;
    // Blanks around the number and a leading minus are accepted.
    EXPECT_DOUBLE_EQ(parseNumber(QStringLiteral(" -12,5 "), nls), -12.5);
    EXPECT_DOUBLE_EQ(parseNumber(QStringLiteral("1001"), nls), 1001);
    // With a decimal comma in force a point is refused, even as a group separator. Empty text, a
    // lone sign, an exponent and a second comma fail as well.
    for (const char* bad : {"12.5", "1.000,5", "", "-", "1e3", "12,5,1"})
        EXPECT_THROW(parseNumber(QString::fromLatin1(bad), nls), db::DatabaseError) << bad;
    // The settings are passed with each call, so the new separator holds from the next one, and
    // the text refused above now reads as 12.5.
    nls.decimalSeparator = QLatin1Char('.');
    EXPECT_DOUBLE_EQ(parseNumber(QStringLiteral("12.5"), nls), 12.5);
}
