/*
 * Tables check that number text is read leniently and written in fixed-point form, with comma and
 * point as the marks.
 */
#include "forms/NumberText.h"

#include <gtest/gtest.h>

namespace {

TEST(NumberTextTest, ParseTakesDigitsAndTheFirstSeparatorAndALeadingMinus) {
    // Characters that do not fit are skipped: "12,3,4" loses its second comma and gives 12.34. A
    // minus counts only as the very first character, so " -5" gives 5.
    const std::vector<std::pair<QString, long double>> cases = {
        {"", 0},   {"-", 0},  {"1.234,5", 1234.5L}, {"-12,5", -12.5L}, {"12,3,4", 12.34L}, {" -5", 5},
        {"5-", 5}, {"-0", 0}, {",5", 0.5L},         {"--7", -7},       {"abc", 0},         {"0007", 7},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_DOUBLE_EQ(double(parseNumberText(text, QLatin1Char(','))), double(expected)) << text.toStdString();
}

TEST(NumberTextTest, FormatIsFixedPointWithOptionalGrouping) {
    struct Case {
        long double value;
        int decimals;
        bool grouped;
        QString expected;
    };
    // Rounding comes before grouping and sign: 999.999 carries to "1.000,00", and -0.001 becomes
    // "0,00" without a minus. A null QChar turns grouping off.
    const std::vector<Case> cases = {
        {1234.5L, 2, true, "1.234,50"},
        {1234.5L, 2, false, "1234,50"},
        {-1234567.891L, 2, true, "-1.234.567,89"},
        {999.999L, 2, true, "1.000,00"},
        {123, 0, true, "123"},
        {-123456, 0, true, "-123.456"},
        {-0.001L, 2, true, "0,00"},
        {0, 3, false, "0,000"},
        {12345678901234567.0L, 0, true, "12.345.678.901.234.567"},
        {0, 200, false, QStringLiteral("0,") + QString(200, QLatin1Char('0'))}, // longer than any fixed buffer
    };
    for (const Case& c : cases) {
        EXPECT_EQ(formatNumberText(c.value, c.decimals, QLatin1Char(','), c.grouped ? QLatin1Char('.') : QChar()),
                  c.expected)
            << c.expected.toStdString();
    }
}

} // namespace
