// The two workbook shapes of the exports, read back by an independent reader.

#include "ExportFixture.h"
#include "XlsxReader.h"

#include "output/QueryWorkbook.h"

#include <QDir>
#include <QFile>

#include <functional>

namespace {

using WorkbookRules = ExportFixture;

TEST_F(WorkbookRules, DirectExportTypesEachCellByItsField) {
    auto query = rows();
    query->field(3).setDisplayName(QString::fromUtf8("Código"));
    writeQueryWorkbook(*query, path("out.xlsx"));

    const xlsx::Workbook book = xlsx::read(path("out.xlsx"));
    ASSERT_EQ(book.sheetNames(), (QStringList{QString::fromUtf8("Relatório"), QStringLiteral("Sheet2")}));
    EXPECT_TRUE(book.sheets[1].cells.isEmpty());
    const xlsx::Sheet& sheet = book.sheets[0];
    EXPECT_EQ(sheet.cells.size(), 5 + 3 * 5 - 3); // the header, three rows, three empty cells

    const QStringList header{"ID", "VALOR", "DATA", QString::fromUtf8("Código"), "NOTA"};
    for (int c = 0; c < header.size(); ++c)
        EXPECT_EQ(sheet.cells.value(QChar('A' + c) + QStringLiteral("1")).text, header[c]);

    struct Expected {
        const char* ref;
        bool number;
        double value;
        const char* text;
        const char* format;
    };
    const Expected cells[] = {
        {"A2", true, 1, "", "General"},
        {"B2", true, 1234.5, "", "General"},
        {"C2", true, xlsx::serial({2026, 1, 31}), "", "dd/mm/yyyy"},
        {"D2", false, 0, "007", ""}, // text stays text: the zeros are kept
        {"E2", false, 0, "Contrafilé maturado", ""},
        {"B3", true, 0, "", "General"}, // a null number reads as 0
        {"C3", true, xlsx::serial({2026, 2, 1}, 10, 30), "", "dd/mm/yyyy hh:mm:ss"},
        {"B4", true, -2.25, "", "General"},
        {"D4", false, 0, "12", ""},
    };
    for (const Expected& expected : cells) {
        SCOPED_TRACE(expected.ref);
        ASSERT_TRUE(sheet.has(expected.ref));
        const xlsx::Cell& cell = sheet.cells[expected.ref];
        EXPECT_EQ(cell.number, expected.number);
        if (expected.number) {
            EXPECT_NEAR(cell.value, expected.value, 1e-6);
            EXPECT_EQ(cell.format, expected.format);
        } else {
            EXPECT_EQ(cell.text, QString::fromUtf8(expected.text));
        }
    }
    // Null text and null dates leave their cells empty.
    for (const char* empty : {"D3", "E3", "C4"})
        EXPECT_FALSE(sheet.has(empty)) << empty;
}

TEST_F(WorkbookRules, DirectExportOfNoRowsWritesTheHeaderAlone) {
    auto query = rows("WHERE ID > 99");
    writeQueryWorkbook(*query, path("empty.xlsx"));
    const xlsx::Workbook book = xlsx::read(path("empty.xlsx"));
    ASSERT_EQ(book.sheets.size(), 2u);
    EXPECT_EQ(book.sheets[0].cells.size(), 5);
    EXPECT_EQ(book.sheets[0].cells.value("E1").text, "NOTA");
}

// Each value is judged by its text under the module's settings, whatever its field's type.
TEST_F(WorkbookRules, AutomationExportJudgesEachValueByItsText) {
    db::formatSettings().decimalSeparator = QLatin1Char(',');
    auto query = rows();
    query->field(3).setDisplayName(QString::fromUtf8("Código do produto"));
    writeAutomationWorkbook(*query, path("auto.xlsx"), 0);

    const xlsx::Workbook book = xlsx::read(path("auto.xlsx"));
    ASSERT_EQ(book.sheetNames(), QStringList{"Sheet1"});
    const xlsx::Sheet& sheet = book.sheets[0];
    EXPECT_EQ(sheet.cells.value("D1").text, QString::fromUtf8("Código do produto"));
    EXPECT_NEAR(sheet.cells.value("B2").value, 1234.5, 1e-9); // "1234,5" under the module's separator
    EXPECT_TRUE(sheet.cells.value("D2").number);              // "007": the zeros are lost
    EXPECT_EQ(sheet.cells.value("D2").value, 7);
    EXPECT_TRUE(sheet.cells.value("C2").number); // a plain date
    EXPECT_EQ(sheet.cells.value("C2").value, xlsx::serial({2026, 1, 31}));
    EXPECT_EQ(sheet.cells.value("C2").format, "dd/mm/yyyy");
    EXPECT_FALSE(sheet.cells.value("C3").number); // a date with a time of day is no plain date
    EXPECT_EQ(sheet.cells.value("C3").text, "01/02/2026 10:30:00");
    for (const char* empty : {"B3", "D3", "E3", "C4"})
        EXPECT_FALSE(sheet.has(empty)) << empty;

    // Widths only grow: the header's length + 3, a longer value's + 10; "Cupim" narrows nothing and
    // short columns keep the standard width. The file states widths with the writer's padding.
    const auto width = [&sheet](const char* column) { return sheet.widths.value(column, 8.43); };
    EXPECT_NEAR(width("D"), 17 + 3, 1.0);
    EXPECT_NEAR(width("E"), 19 + 10, 1.0);
    EXPECT_NEAR(width("C"), 10 + 10, 1.0); // "31/01/2026" first; the longer date-time fits in that
    EXPECT_NEAR(width("A"), 8.43, 1.0);
}

TEST_F(WorkbookRules, AutomationExportTakesTheFirstColumnsAndNothingWithoutRows) {
    auto query = rows();
    writeAutomationWorkbook(*query, path("two.xlsx"), 2);
    const xlsx::Sheet two = xlsx::read(path("two.xlsx")).sheets.at(0);
    EXPECT_EQ(two.cells.keys(), (QStringList{"A1", "A2", "A3", "A4", "B1", "B2", "B4"}));

    auto none = rows("WHERE ID > 99");
    writeAutomationWorkbook(*none, path("none.xlsx"), 0);
    const xlsx::Workbook empty = xlsx::read(path("none.xlsx"));
    ASSERT_EQ(empty.sheets.size(), 1u);
    EXPECT_TRUE(empty.sheets[0].cells.isEmpty());
}

// An export reads its rows once, front to back: from a query that holds none behind its cursor
// both shapes write exactly the cells they write from one that keeps them all.
TEST_F(WorkbookRules, BothExportsWriteTheSameCellsFromAForwardOnlyQuery) {
    const std::function<void(db::Query&, const QString&)> exports[] = {
        [](db::Query& query, const QString& file) { writeQueryWorkbook(query, file); },
        [](db::Query& query, const QString& file) { writeAutomationWorkbook(query, file, 0); },
    };
    for (const auto& write : exports) {
        auto kept = rows();
        write(*kept, path("kept.xlsx"));
        auto once = sample.query(kept->sql().text());
        once->setForwardOnly(true);
        once->open();
        write(*once, path("once.xlsx"));
        EXPECT_EQ(once->keptRowCount(), 1);

        const xlsx::Workbook expected = xlsx::read(path("kept.xlsx"));
        const xlsx::Workbook written = xlsx::read(path("once.xlsx"));
        ASSERT_EQ(written.sheets.size(), expected.sheets.size());
        const xlsx::Sheet& want = expected.sheets[0];
        const xlsx::Sheet& got = written.sheets[0];
        ASSERT_EQ(got.cells.keys(), want.cells.keys());
        for (const QString& ref : want.cells.keys()) {
            EXPECT_EQ(got.cells[ref].number, want.cells[ref].number) << ref.toStdString();
            EXPECT_EQ(got.cells[ref].value, want.cells[ref].value) << ref.toStdString();
            EXPECT_EQ(got.cells[ref].text, want.cells[ref].text) << ref.toStdString();
            EXPECT_EQ(got.cells[ref].format, want.cells[ref].format) << ref.toStdString();
        }
        EXPECT_EQ(got.widths, want.widths);
    }
}

// The workbook replaces an earlier file only once complete; a failed write leaves no trace.
TEST_F(WorkbookRules, WritesAllAtOnceOrNotAtAll) {
    QFile earlier(path("out.xlsx"));
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier");
    earlier.close();
    auto query = rows();
    writeQueryWorkbook(*query, path("out.xlsx"));
    EXPECT_EQ(xlsx::read(path("out.xlsx")).sheets.size(), 2u);

    ASSERT_TRUE(QDir(folder.path()).mkdir("taken"));
    EXPECT_THROW(writeQueryWorkbook(*query, path("taken")), std::runtime_error);
    EXPECT_THROW(writeQueryWorkbook(*query, path("missing/out.xlsx")), std::runtime_error);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{"out.xlsx", "taken"}));
}

} // namespace
