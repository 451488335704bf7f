/*
 * Runs tables of inputs through formatNumber, formatDateTime and formatValue and compares the text
 * they give. The separators come from the one settings object behind db::formatSettings(), so the
 * fixture swaps in comma and point before each test and puts the earlier pair back afterwards.
 */
#include "report/ValueFormat.h"

#include "db/FormatSettings.h"

#include <gtest/gtest.h>

namespace {

// The module's separators are the workstation's; these tests pin them to the Brazilian ones.
class ValueFormatTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The whole settings object is kept, since main() sets the opposite pair for the program
        // and a test run later would otherwise inherit these.
        saved_ = db::formatSettings();
        db::formatSettings().decimalSeparator = QLatin1Char(',');
        db::formatSettings().thousandSeparator = QLatin1Char('.');
    }
    void TearDown() override { db::formatSettings() = saved_; }

private:
    db::FormatSettings saved_;
};

TEST_F(ValueFormatTest, NumbersFollowTheFormatAndTheModuleSeparators) {
    struct Case {
        double value;
        const char* format;
        const char* expected;
    };
    // Comma and point in a format only mark grouping and decimals; the printed characters come
    // from the settings. A 0 forces a digit and a # drops it when not needed: under "#,##0.0#"
    // 1234.25 keeps both decimals, 1234.2 only one.
    const Case cases[] = {
        {1234567.891, "#,##0.000", "1.234.567,891"},
        {0.0, "#,##0.000", "0,000"},
        {-1234.5, "#,##0.000", "-1.234,500"},
        {-0.0004, "#,##0.000", "0,000"}, // rounds to zero: no minus sign
        {999.9996, "#,##0.000", "1.000,000"},
        {12.5, "0.00", "12,50"},
        {1234.0, "0", "1234"},
        {1234.25, "#,##0.0#", "1.234,25"},
        {1234.2, "#,##0.0#", "1.234,2"},
        {0.5, "#.00", ",50"},
        {7.0, "000", "007"},
        {-3.25, "0.0#;(0.0#)", "-3,25"}, // the first section only
    };
    for (const Case& c : cases)
        EXPECT_EQ(report::formatNumber(c.value, c.format), QString::fromUtf8(c.expected)) << c.format << " " << c.value;
}

TEST_F(ValueFormatTest, DatesReadMAfterHAsMinutes) {
    const QDateTime when(QDate(2024, 3, 7), QTime(9, 5, 4));
    struct Case {
        const char* format;
        const char* expected;
    };
    // In "dd/mm/yy hh:mm:ss" the first mm gives the month, 03, and the second the minutes, 05.
    const Case cases[] = {
        {"DD/MM/YYYY", "07/03/2024"},
        {"dd/mm/yyyy hh:nn", "07/03/2024 09:05"},
        {"dd/mm/yy hh:mm:ss", "07/03/24 09:05:04"},
        {"d/m/yyyy", "7/3/2024"},
        {"'Dia' dd", "Dia 07"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(report::formatDateTime(when, c.format), QString::fromUtf8(c.expected)) << c.format;
}

TEST_F(ValueFormatTest, ValuesPickTheirFormatByType) {
    const QDateTime when(QDate(2024, 3, 7), QTime(10, 0));
    // A null value gives empty text, not the third argument; that one comes back for strings and
    // for an empty format.
    EXPECT_EQ(report::formatValue(QVariant(), "#,##0.000", "x"), QString());
    EXPECT_EQ(report::formatValue(when, "DD/MM/YYYY", "raw"), "07/03/2024");
    EXPECT_EQ(report::formatValue(qlonglong(1500), "#,##0.000", "raw"), "1.500,000");
    EXPECT_EQ(report::formatValue(QString("abc"), "#,##0.000", "abc"), "abc");
    EXPECT_EQ(report::formatValue(2.5, QString(), "2,5 shown"), "2,5 shown");
}

} // namespace
