/*
 * Generates small reports from rows held in memory and compares the resulting pages with positions
 * worked out in millimetres. Texts are looked up by their content or their left edge, and the page
 * numbers that come back count from zero. Where a line has a fixed height the expected place is a
 * multiple of detailHeight; where a memo stretches it, the place comes from the line spacing
 * measured for the memo's own font. Callbacks set before generate() record the order of bands and
 * the counts they see.
 */
#include "ReportFixture.h"

#include "report/TextMeasurer.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

using report::TextRun;


TEST(Generation, DetailLinesFollowTheHeaderAtTheirBandPositions)
{
    SimpleReport r(codeRows({"A1", "A2"}, 1234.5));
    r.report.generate();
    ASSERT_EQ(r.report.pageCount(), 1);

    const auto a1 = r.find("A1");
    const auto a2 = r.find("A2");
    ASSERT_EQ(a1.size(), 1u);
    ASSERT_EQ(a2.size(), 1u);
    EXPECT_NEAR(a1[0].second.box.left(), margin + 2, 1e-4);
    EXPECT_NEAR(a1[0].second.box.top(), bodyTop, 1e-4);
    EXPECT_NEAR(a2[0].second.box.top(), bodyTop + detailHeight, 1e-4);
    EXPECT_EQ(a1[0].second.font.family, "Arial");

    // Right-aligned values end at their box's right edge, whatever the font's widths.
    const auto qty = r.find("1,234.500");
    ASSERT_EQ(qty.size(), 2u);
    const TextRun& run = qty[0].second;
    EXPECT_EQ(run.align, report::TextAlign::Right);
    EXPECT_NEAR(run.box.right(), margin + 190, 1e-4);
    // Arial metrics: seven digits of 0.556 em and two marks of 0.278 em at 10 points.
    EXPECT_NEAR(run.textWidth, (7 * 0.556 + 2 * 0.278) * 10 * 25.4 / 72, metricTolerance);
}

TEST(Generation, PagesBreakWhenTheNextLineNoLongerFits)
{
    SimpleReport r(codeRows(numbered("L", 100)));
    r.report.generate();
    // 247 mm of body hold 49 lines of 5 mm: 49 + 49 + 2.
    ASSERT_EQ(r.report.pageCount(), 3);
    // L49 starts 240 mm below the body's top and ends at 245; a fiftieth line would need 250 of
    // the 247 mm, so L50 opens the second page.
    EXPECT_NEAR(r.find("L49")[0].second.box.top(), bodyTop + 48 * detailHeight, 1e-3);
    EXPECT_EQ(r.find("L50")[0].first, 1);
    EXPECT_NEAR(r.find("L50")[0].second.box.top(), bodyTop, 1e-3);
    EXPECT_EQ(r.find("L100")[0].first, 2);

    for (int page = 0; page < 3; ++page) {
        const auto runs = r.runs(page);
        // Every page has its header first and its own number in the footer.
        EXPECT_EQ(runs.front().text, "Title");
        EXPECT_EQ(runs.back().text, QString::number(page + 1));
        EXPECT_NEAR(runs.back().box.top(), bodyBottom + 1, 1e-3);
        for (const TextRun& line : runs) {
            // Only the detail codes begin with L; the title and the page number lie outside the
            // body and must not be held to its bottom.
            if (line.text.startsWith('L')) {
                EXPECT_LE(line.box.bottom(), bodyBottom + 1e-3) << line.text.toStdString();
            }
        }
    }
}

// Sums per group and over the report, the group's detail count, and footers chosen in BeforePrint.
TEST(Generation, GroupFootersCarryTheirSumsAndCounts)
{
    // By group the quantities add up to A 4.00, B 10.00 and C 4.00, with C's null row still
    // counted as a line; the report's total is 18.00.
    Rows rows{{"A", 1.5, ""}, {"A", 2.0, ""}, {"A", 0.5, ""}, {"B", 10.0, ""}, {"C", 4.0, ""}, {"C", QVariant(), ""}};
    SimpleReport r(rows);
    report::Group& group = r.report.addGroup("code");
    group.header().setHeight(4);
    group.header().add<report::DBText>(QRectF(0, 0, 30, 4), "CODE")->setDisplayFormat(QString());
    group.footer().setHeight(4);
    auto* groupSum = group.footer().add<report::DBCalc>(QRectF(150, 0, 40, 4), "QTY", &group);
    groupSum->setDisplayFormat("0.00");
    std::vector<int> counts;
    // Visibility is decided here for the footer about to print. The callback also runs for a
    // footer it then hides, which is why B's count of 1 is recorded.
    group.footer().setBeforePrint([&] {
        counts.push_back(group.detailCount());
        group.footer().setVisible(group.detailCount() > 1);
    });
    r.report.summary().setHeight(6);
    r.report.summary().add<report::Label>(QRectF(0, 1, 20, 4), "TOTAL");
    r.report.summary().add<report::DBCalc>(QRectF(150, 1, 40, 4), "QTY")->setDisplayFormat("0.00");
    r.report.generate();

    EXPECT_EQ(counts, (std::vector<int>{3, 1, 2}));
    // B's footer was hidden; A's and C's show their own sums, the null adding nothing.
    EXPECT_EQ(r.find("4.00").size(), 2u); // A's sum and C's sum
    EXPECT_EQ(r.find("10.00").size(), 0u);
    // Hiding B's footer takes its sum off the page but not out of the total: 4 + 10 + 4.
    EXPECT_EQ(r.find("18.00").size(), 1u);

    // A's footer follows its last line and precedes B's header.
    const double aLast = r.find("A")[3].second.box.top(); // group header, then three lines
    const double aFooter = r.find("4.00")[0].second.box.top();
    EXPECT_NEAR(aFooter, aLast + detailHeight, 1e-3);
    EXPECT_NEAR(r.find("B")[0].second.box.top(), aFooter + 4, 1e-3);
    const double total = r.find("TOTAL")[0].second.box.top();
    EXPECT_GT(total, r.find("4.00")[1].second.box.top());
}

// A change in the outer group ends the inner one too, even when the inner value stays the same:
// from A/y to B/y the note is still "y", yet its footer prints and a new header opens.
TEST(Generation, InnerGroupFootersPrintBeforeOuterOnes)
{
    Rows rows{{"A", 1.0, "x"}, {"A", 1.0, "y"}, {"B", 1.0, "y"}};
    SimpleReport r(rows);
    report::Group& outer = r.report.addGroup("CODE");
    report::Group& inner = r.report.addGroup("NOTE");
    QStringList order;
    outer.footer().setBeforePrint([&] { order << "outer"; });
    inner.footer().setBeforePrint([&] { order << "inner"; });
    inner.header().setBeforePrint([&] { order << "inner header"; });
    r.report.generate();
    // A/x ends its note group only; A/y -> B/y ends both, inner first; the end closes both again.
    EXPECT_EQ(order, QStringList({"inner header", "inner", "inner header", "inner", "outer", "inner header", "inner",
                                  "outer"}));
}

// A value is blanked only when it equals the one on the line just before, so the last A prints
// again after the Bs.
TEST(Generation, RepeatedValuesAreLeftBlankOnFollowingLines)
{
    SimpleReport r(codeRows({"A", "A", "B", "B", "A"}));
    r.code->setSuppressRepeatedValues(true);
    r.report.generate();
    const auto runs = r.runs(0);
    QStringList codes;
    for (const TextRun& run : runs)
        if (run.box.left() == margin + 2)
            codes << run.text;
    EXPECT_EQ(codes, QStringList({"A", "B", "A"}));
    // Blanked texts still take their line: B is the third row and sits two line heights down,
    // though only one code is printed above it.
    EXPECT_NEAR(r.find("B")[0].second.box.top(), bodyTop + 2 * detailHeight, 1e-3);
}

// Adds a 30 mm wide memo at 40 mm from the margin to the fixture's detail band. Its design height
// is that of the band, so a memo of more lines has to stretch the band.
struct MemoReport : SimpleReport {
    explicit MemoReport(Rows rows) : SimpleReport(std::move(rows))
    {
        memo = report.detail().add<report::DBMemo>(QRectF(40, 0, 30, detailHeight), "NOTE");
        memo->font().pointSize = 10;
    }
    // Measured from the memo's current font rather than written as a number, so the expected
    // positions follow the metrics the generator works with.
    double lineSpacing() const
    {
        report::TextMeasurer measurer;
        return measurer.metrics(memo->font()).lineSpacing;
    }
    // Memo lines are known by their left edge alone, so nothing else in a report built on this
    // struct may start at 40 mm. Pages are walked in order, which makes the list show lines lost,
    // doubled or out of place across a page break.
    QStringList memoLines() const
    {
        QStringList lines;
        for (int page = 0; page < report.pageCount(); ++page)
            for (const TextRun& run : runs(page))
                if (run.box.left() == margin + 40)
                    lines << run.text;
        return lines;
    }
    report::DBMemo* memo = nullptr;
};

TEST(Generation, MemosWrapAtWordsAndStretchTheirBand)
{
    const QString text = "alpha beta gamma delta epsilon zeta eta theta iota kappa";
    MemoReport r({{"A", 1.0, text}, {"B", 1.0, ""}});
    r.report.generate();
    const QStringList lines = r.memoLines();
    ASSERT_GE(lines.size(), 3);
    // Joining with single spaces must give the text back, which fails if a word is split, lost or
    // repeated at a wrap.
    EXPECT_EQ(lines.join(' '), text);
    report::TextMeasurer measurer;
    for (const QString& line : lines)
        EXPECT_LE(measurer.width(r.memo->font(), line), 30.0 + 1e-6) << line.toStdString();
    // The next line starts below the last memo line, not at the band's design height.
    EXPECT_NEAR(r.find("B")[0].second.box.top(), bodyTop + lines.size() * r.lineSpacing(), 1e-3);
}

TEST(Generation, MemosKeepEmptyLinesOnlyWhenAsked)
{
    struct Case {
        bool keep;
        int lineOfTwo;
    };
    // Line indexes count from zero: with the empty line kept, "two" is at index 2 and B starts
    // after three lines; without it, "two" is at 1 and B starts after two.
    const Case cases[] = {{true, 2}, {false, 1}};
    for (const Case& c : cases) {
        MemoReport r({{"A", 1.0, "one\n\ntwo"}, {"B", 1.0, ""}});
        r.memo->setKeepEmptyLines(c.keep);
        r.report.generate();
        // An empty line leaves no text run in either case, so only the positions below can tell
        // the two settings apart.
        EXPECT_EQ(r.memoLines(), QStringList({"one", "two"}));
        // A kept empty line takes its height.
        EXPECT_NEAR(r.find("two")[0].second.box.top(), bodyTop + c.lineOfTwo * r.lineSpacing(), 1e-3) << c.keep;
        EXPECT_NEAR(r.find("B")[0].second.box.top(), bodyTop + (c.lineOfTwo + 1) * r.lineSpacing(), 1e-3) << c.keep;
    }
}

TEST(Generation, AStretchedLineThatFitsAPageMovesWholeToTheNext)
{
    // The 48 lines fill 240 of the body's 247 mm. Three memo lines at 10 points need more than the
    // 7 mm left but far less than a page, so the row moves whole instead of being split.
    Rows rows = codeRows(numbered("L", 48));
    rows.push_back({"M", 1.0, "one\ntwo\nthree"});
    MemoReport r(rows);
    r.report.generate();
    ASSERT_EQ(r.report.pageCount(), 2);
    EXPECT_EQ(r.find("M")[0].first, 1);
    EXPECT_EQ(r.find("one")[0].first, 1);
    EXPECT_EQ(r.find("three")[0].first, 1);
    EXPECT_NEAR(r.find("one")[0].second.box.top(), bodyTop, 1e-3);
}

TEST(Generation, AMemoTallerThanAPageContinuesOnTheNextPages)
{
    QStringList paragraphs = numbered("line", 150);
    MemoReport r({{"A", 1.0, "first"}, {"B", 1.0, paragraphs.join('\n')}, {"C", 1.0, "after"}});
    r.report.generate();
    const double spacing = r.lineSpacing();
    // Below the first line there is room for this many memo lines; the next one opens page two.
    const int onFirstPage = int((bodyBottom - bodyTop - detailHeight) / spacing + 1e-6);
    // With 150 or more lines fitting here, the memo would never reach a second page and the checks
    // below would mean nothing.
    ASSERT_LT(onFirstPage, 150);

    QStringList expected = QStringList{"first"} + paragraphs + QStringList{"after"};
    EXPECT_EQ(r.memoLines(), expected); // every line once, in order
    // The long memo starts right after the first line, fills its first page and goes on at the next body top.
    const auto first = r.find("line1")[0];
    EXPECT_EQ(first.first, 0);
    EXPECT_NEAR(first.second.box.top(), bodyTop + detailHeight, 1e-3);
    int pagesUsed = 0;
    for (int page = 0; page < r.report.pageCount(); ++page) {
        bool any = false;
        for (const TextRun& run : r.runs(page)) {
            if (run.box.left() != margin + 40)
                continue;
            any = true;
            EXPECT_LE(run.box.bottom(), bodyBottom + 1e-3) << run.text.toStdString();
        }
        pagesUsed += any ? 1 : 0;
    }
    // Holds only if every page carries at least one memo line, so a break that leaves a blank page
    // behind is caught.
    EXPECT_EQ(pagesUsed, r.report.pageCount());
    EXPECT_GE(r.report.pageCount(), 3);
    // The paragraphs are numbered from 1, so the number after the last one that fits names the
    // line that opens the second page.
    const auto cont = r.find(QString("line%1").arg(onFirstPage + 1));
    EXPECT_EQ(cont[0].first, 1);
    EXPECT_NEAR(cont[0].second.box.top(), bodyTop, 1e-3);
}

TEST(Generation, BeforePrintRunsBeforeEachGenerationFromTheFirstRow)
{
    SimpleReport r(codeRows({"A", "B"}));
    int runs = 0;
    r.report.setBeforePrint([&] { r.title->setCaption(QString("Run %1").arg(++runs)); });
    r.report.generate();
    // Leaves the rows at their end, so the second run prints A only if generate() itself goes back
    // to the first row.
    r.pipeline.moveToEnd();
    r.report.generate();
    EXPECT_EQ(runs, 2);
    // The caption is set in the callback and found on the page, so the callback has to run before
    // the title is laid out. A single hit for A also shows that the second run replaces the first
    // one's pages.
    EXPECT_EQ(r.find("Run 2").size(), 1u);
    EXPECT_EQ(r.find("A").size(), 1u); // walked again from the first row
    EXPECT_EQ(r.pipeline.firstCalls, 2);
}

TEST(Generation, LabelsCutAtTheirEdgeUnlessAutoSized)
{
    SimpleReport r(codeRows({"A"}));
    auto* fixed = r.report.summary().add<report::Label>(QRectF(0, 0, 5, 4), "A rather long caption");
    auto* grown = r.report.summary().add<report::Label>(QRectF(50, 0, 5, 4), "Another long caption");
    grown->setAutoSize(true);
    r.report.generate();
    // A cut label keeps its whole caption in the text run; only its box stays at 5 mm, while
    // textWidth tells the full width.
    const TextRun cut = r.find(fixed->caption())[0].second;
    const TextRun full = r.find(grown->caption())[0].second;
    EXPECT_NEAR(cut.box.width(), 5, 1e-4);
    EXPECT_GT(cut.textWidth, 5);
    EXPECT_NEAR(full.box.width(), full.textWidth, 1e-4);
}

TEST(Generation, PrintTimeAndPicturesAndCheckBoxesAreDrawnWhereAsked)
{
    SimpleReport r(codeRows({"A"}));
    auto* when = r.report.pageFooter().add<report::SystemVariable>(QRectF(100, 1, 30, 5),
                                                                      report::SystemVariable::Kind::PrintDateTime);
    when->setDisplayFormat("dd/mm/yyyy hh:nn");
    auto* image = r.report.pageHeader().add<report::Image>(QRectF(0, 0, 40, 10));
    QImage wide(200, 50, QImage::Format_RGB32);
    wide.fill(Qt::red);
    image->setPicture(wide);
    r.report.pageHeader().add<report::TmyCheckBox>(QRectF(60, 1, 3.4, 4))->setChecked(true);
    r.report.generate();

    const auto runs = r.runs(0);
    // The time differs from run to run, so only the shape of the text is checked.
    const bool hasTime = std::any_of(runs.begin(), runs.end(), [](const TextRun& run) {
        return QRegularExpression("^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d$").match(run.text).hasMatch();
    });
    EXPECT_TRUE(hasTime);
    // Counted because the checks inside the loop would pass unnoticed if no picture or box were
    // drawn at all.
    int images = 0;
    int checks = 0;
    for (const report::DrawCommand& command : r.report.pages()[0].commands()) {
        if (command.kind == report::CommandKind::Image) {
            ++images;
            // 4:1 in a 40 x 10 frame fills it; the picture keeps its proportions and is centred.
            EXPECT_NEAR(command.x, margin, 1e-4);
            EXPECT_NEAR(command.w, 40, 1e-4);
            EXPECT_NEAR(command.h, 10, 1e-4);
        }
        if (command.kind == report::CommandKind::CheckBox) {
            ++checks;
            EXPECT_TRUE(command.flag);
        }
    }
    EXPECT_EQ(images, 1);
    EXPECT_EQ(checks, 1);

    // In a square frame the width is the limit: the 4:1 picture stays 40 x 10, and the 30 mm left
    // over are split into 15 above and 15 below.
    image->setGeometry(QRectF(0, 0, 40, 40));
    r.report.generate();
    for (const report::DrawCommand& command : r.report.pages()[0].commands()) {
        if (command.kind == report::CommandKind::Image) {
            EXPECT_NEAR(command.y, margin + 15, 1e-4); // 40 x 10 centred in 40 x 40
        }
    }
}

TEST(Generation, AnEmptyPipelineStillPrintsOnePageWithTheSummary)
{
    SimpleReport r(Rows{});
    r.report.summary().setHeight(5);
    r.report.summary().add<report::Label>(QRectF(0, 0, 20, 5), "TOTAL");
    r.report.generate();
    ASSERT_EQ(r.report.pageCount(), 1);
    // With no detail lines the summary takes the place of the first one, at the top of the body.
    EXPECT_NEAR(r.find("TOTAL")[0].second.box.top(), bodyTop, 1e-3);
}

} // namespace
