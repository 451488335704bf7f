/*
 * Checks the text forms of TXSDecimal and TXSDateTime, including default-constructed values and
 * rejected decimal input.
 */
#include "soap/XsdValues.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Plus signs, surplus zeros and the minus of a zero are dropped. The 25-digit value must keep
// every digit, which a double could not.
TEST(XsdDecimal, CanonicalText) {
    const std::pair<const char*, const char*> cases[] = {
        {"12", "12"},  {"+12.50", "12.5"}, {"-0.00", "0"}, {"007.010", "7.01"},
        {".5", "0.5"}, {"-3.", "-3"},      {"0", "0"},     {"123456789012345678901234.5", "123456789012345678901234.5"},
    };
    for (const auto& [input, canonical] : cases)
        EXPECT_EQ(TXSDecimal(input).xsdText(), QLatin1String(canonical)) << input;
    // Braces matter in the macro below: TXSDecimal(bad) as a statement would declare a variable
    // named bad.
    for (const char* bad : {"", "abc", "1,5", "1.2.3", "-", "."})
        EXPECT_THROW(TXSDecimal{bad}, std::invalid_argument) << bad;
    EXPECT_EQ(TXSDecimal().xsdText(), "0");
}

TEST(XsdDateTime, SchemaFormKeepsTheZone) {
    const QDate day(2024, 2, 29);
    const QTime time(23, 5, 9, 120);
    EXPECT_EQ(TXSDateTime(QDateTime(day, time, Qt::UTC)).xsdText(), "2024-02-29T23:05:09.120Z");
    EXPECT_EQ(TXSDateTime(QDateTime(day, time, Qt::OffsetFromUTC, -3 * 3600)).xsdText(),
              "2024-02-29T23:05:09.120-03:00");
    EXPECT_EQ(TXSDateTime().xsdText(), "");
}

} // namespace
