// Numbers wider than their box: printed whole, smaller, at the edge their alignment holds and on
// their row's baseline; at the smallest legible size they widen into free space of their band, never
// over a neighbour; texts are still cut.

#include "ReportFixture.h"

#include "report/TextMeasurer.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using report::TextAlign;
using report::TextRun;

// 123,456,789.500: some 27.5 mm at 10 points.
constexpr double wideValue = 123456789.5;
const QString wideText = QStringLiteral("123,456,789.500");
constexpr double tolerance = 1e-4;

report::ReportFont sized(report::ReportFont font, double pointSize) {
    font.pointSize = pointSize;
    return font;
}

// The draw command that carries the text on the report's first page.
const report::DrawCommand& commandFor(const report::Report& report, const QString& text) {
    const report::Page& page = report.pages().at(0);
    for (const report::DrawCommand& command : page.commands())
        if (command.kind == report::CommandKind::Text && page.text(command) == text)
            return command;
    throw std::runtime_error("no such text on the page");
}

double baseline(const report::TextMeasurer& measurer, const TextRun& run) {
    return run.box.top() + measurer.metrics(run.font).ascent;
}

struct FitCase {
    const char* name;
    bool sum; // a running sum in the summary, else the numeric field on the detail line
    TextAlign align;
};
std::ostream& operator<<(std::ostream& out, const FitCase& c) {
    return out << c.name;
}

class TooWideNumber : public ::testing::TestWithParam<FitCase> {};

TEST_P(TooWideNumber, PrintsWholeAtTheLargestSizeThatFitsOnTheSameEdgeAndBaseline) {
    const FitCase& c = GetParam();
    // Halves on two lines for the sum, so only the sum prints the wide number.
    SimpleReport r(c.sum ? Rows{{"A", wideValue / 2, ""}, {"B", wideValue / 2, ""}} : Rows{{"A", wideValue, ""}});
    const QRectF design(120, 1, 20, 5);
    report::TextElement* element = r.qty;
    if (c.sum) {
        r.report.summary().setHeight(8);
        auto* sum = r.report.summary().add<report::DBCalc>(design, "QTY");
        sum->setDisplayFormat("#,##0.000");
        element = sum;
    } else {
        r.qty->setGeometry(design);
    }
    element->setAlignment(c.align);
    r.report.generate();

    const auto found = r.find(wideText);
    ASSERT_EQ(found.size(), 1u) << "the number is printed once, whole";
    const TextRun& run = found[0].second;
    const double designSize = element->font().pointSize;
    EXPECT_LT(run.font.pointSize, designSize);
    EXPECT_GE(run.font.pointSize, 6.0) << "no smaller than needed here";
    EXPECT_LE(run.textWidth, design.width() + 0.05);
    EXPECT_FALSE(commandFor(r.report, wideText).flag) << "a fitted number is not clipped";

    // The largest size in tenths of a point: a tenth more no longer fits.
    const report::TextMeasurer measurer;
    EXPECT_GT(measurer.width(sized(run.font, run.font.pointSize + 0.1), wideText), design.width() + 0.05);

    const double left = design.left() + margin;
    const double right = design.right() + margin;
    switch (c.align) {
    case TextAlign::Right:
        EXPECT_NEAR(run.box.right(), right, tolerance);
        break;
    case TextAlign::Left:
        EXPECT_NEAR(run.box.left(), left, tolerance);
        break;
    case TextAlign::Center:
        EXPECT_NEAR(run.box.center().x(), (left + right) / 2, tolerance);
        break;
    }
    EXPECT_NEAR(run.box.width(), design.width(), tolerance) << "no wider than its box";
    // Same baseline as the number would have had at its own size.
    const double bandTop =
        c.sum ? r.find("B").at(0).second.box.top() + detailHeight : r.find("A").at(0).second.box.top();
    const double designTop = bandTop + design.top();
    EXPECT_NEAR(baseline(measurer, run), designTop + measurer.metrics(element->font()).ascent, tolerance);
}

INSTANTIATE_TEST_SUITE_P(NumberFit, TooWideNumber,
                         ::testing::Values(FitCase{"FieldRight", false, TextAlign::Right},
                                           FitCase{"SumLeft", true, TextAlign::Left},
                                           FitCase{"SumCentred", true, TextAlign::Center}),
                         ::testing::PrintToStringParamName());

struct WidenCase {
    const char* name;
    TextAlign align;
    QRectF neighbour; // a label in the summary band
    double farEdge;   // the edge of the label that limits the widened box, mm from the band's left;
                      // 0: room enough at 6 points
};
std::ostream& operator<<(std::ostream& out, const WidenCase& c) {
    return out << c.name;
}

class NumberAtMinimumSize : public ::testing::TestWithParam<WidenCase> {};

// A 10-point sum in a 10 mm box would need some 3.6 points; it stops at 6 (60 % of its size) and takes
// the room it needs away from the edge it holds, up to the label beside it. A rule across the band is
// no neighbour.
TEST_P(NumberAtMinimumSize, WidensIntoFreeSpaceButNeverOverANeighbour) {
    const WidenCase& c = GetParam();
    SimpleReport r({{"A", wideValue / 2, ""}, {"B", wideValue / 2, ""}});
    report::Band& summary = r.report.summary();
    summary.setHeight(10);
    summary.add<report::Line>(QRectF(0, 4, 190, 0));
    summary.add<report::Label>(c.neighbour, "TOTAL");
    const QRectF design(120, 2, 10, 5);
    auto* sum = summary.add<report::DBCalc>(design, "QTY");
    sum->setDisplayFormat("#,##0.000");
    sum->setAlignment(c.align);
    r.report.generate();

    const auto found = r.find(wideText);
    ASSERT_EQ(found.size(), 1u);
    const TextRun& run = found[0].second;
    EXPECT_FALSE(commandFor(r.report, wideText).flag);
    EXPECT_LE(run.textWidth, run.box.width() + 0.05) << "whole inside the widened box";
    const QRectF box = run.box.translated(-margin, 0);
    double farEdge = 0;
    switch (c.align) {
    case TextAlign::Right:
        EXPECT_NEAR(box.right(), design.right(), tolerance);
        farEdge = box.left();
        break;
    case TextAlign::Left:
        EXPECT_NEAR(box.left(), design.left(), tolerance);
        farEdge = box.right();
        break;
    case TextAlign::Center:
        EXPECT_NEAR(box.center().x(), design.center().x(), tolerance);
        break;
    }
    // Widened boxes keep a space at 6 points away from the label, so the two never run together.
    const double space = report::TextMeasurer().width(sized(sum->font(), 6), " ");
    if (c.farEdge == 0) {
        EXPECT_EQ(run.font.pointSize, 6.0);
        EXPECT_NEAR(box.width(), run.textWidth, tolerance) << "only as wide as needed";
    } else {
        // Too little room even at 6 points: smaller still, rather than over the label or cut.
        EXPECT_LT(run.font.pointSize, 6.0);
        EXPECT_NEAR(farEdge, c.farEdge + (c.align == TextAlign::Left ? -space : space), tolerance);
    }
    const bool beside = c.neighbour.top() < design.bottom() && c.neighbour.bottom() > design.top();
    if (beside) {
        EXPECT_TRUE(box.right() <= c.neighbour.left() - space + tolerance ||
                    box.left() >= c.neighbour.right() + space - tolerance)
            << "over the label";
    }
}

INSTANTIATE_TEST_SUITE_P(NumberFit, NumberAtMinimumSize,
                         ::testing::Values(WidenCase{"RoomEnough", TextAlign::Right, QRectF(0, 2, 100, 5), 0},
                                           WidenCase{"NeighbourBelowTheRow", TextAlign::Right, QRectF(0, 7, 119, 3), 0},
                                           WidenCase{"NeighbourClose", TextAlign::Right, QRectF(0, 2, 118, 5), 118},
                                           WidenCase{"LeftAlignedNeighbourClose", TextAlign::Left,
                                                     QRectF(132, 2, 50, 5), 132},
                                           WidenCase{"CentredRoomEnough", TextAlign::Center, QRectF(0, 2, 100, 5), 0}),
                         ::testing::PrintToStringParamName());

// Texts keep being cut at their box's edge, digits or not: what makes a number is the field's type.
TEST(NumberFit, TextsAreStillCutAtTheirEdge) {
    const QString word = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    const QString digits = QStringLiteral("12345678901234567890123");
    SimpleReport r({{word, 1.0, ""}, {digits, 1.0, ""}});
    r.report.generate();
    for (const QString& text : {word, digits}) {
        SCOPED_TRACE(text.toStdString());
        const auto found = r.find(text);
        ASSERT_EQ(found.size(), 1u);
        const TextRun& run = found[0].second;
        EXPECT_EQ(run.font.pointSize, r.code->font().pointSize);
        EXPECT_NEAR(run.box.left(), margin + 2, tolerance);
        EXPECT_NEAR(run.box.width(), 30, tolerance);
        EXPECT_GT(run.textWidth, 30);
        EXPECT_TRUE(commandFor(r.report, text).flag) << "clipped at the box";
    }
}

} // namespace
