/*
 * Rebuilds printed rows from the positioned texts of generated pages. On each page a first pass
 * finds the texts that mark a detail, subtotal or total line and makes a row of each; after
 * sorting by height, a second pass hands the body texts to those rows. Position, font size and
 * weight alone tell the kinds apart, so a change to the report's layout must be matched in the
 * constants.
 */
#include "ReportReading.h"

#include <algorithm>
#include <cmath>

namespace r207test {

namespace {

constexpr double headerBottom = leftMargin + 49.213;
constexpr double footerTop = 297.127 - leftMargin - 4.763;
constexpr double detailHeight = 3.175;
constexpr double detailTextTop = 0.2;

double leftOf(const report::TextRun& run) {
    return std::round((run.box.left() - leftMargin) * 10) / 10;
}

bool inBody(const report::TextRun& run) {
    return run.box.top() >= headerBottom - positionTolerance && run.box.top() < footerTop - positionTolerance;
}

} // namespace

std::vector<PrintedRow> readRows(const std::vector<report::Page>& pages) {
    std::vector<PrintedRow> rows;
    for (int pageIndex = 0; pageIndex < int(pages.size()); ++pageIndex) {
        std::vector<report::TextRun> runs = pages[std::size_t(pageIndex)].textRuns();
        std::vector<PrintedRow> pageRows;
        // Each detail line prints its traced item; each total line its received weight.
        for (const report::TextRun& run : runs) {
            if (!inBody(run))
                continue;
            const double left = leftOf(run);
            PrintedRow row;
            row.page = pageIndex + 1;
            if (run.font.pointSize == 6 && left == column::idRastreado) {
                row.kind = PrintedRow::Kind::Detail;
                // The row starts at its band, not at its text: an item printed at 60.2 gives a row
                // from 60.0 to 63.175.
                row.top = run.box.top() - detailTextTop;
                row.bottom = row.top + detailHeight;
            } else if (run.font.pointSize == 7 && run.font.bold && left == column::subtotalRecebido) {
                row.kind = PrintedRow::Kind::Subtotal;
                row.top = run.box.top();
                row.bottom = row.top;
            } else if (run.font.pointSize == 7 && run.font.bold && run.text == QLatin1String("TOTAL")) {
                row.kind = PrintedRow::Kind::Total;
                row.top = run.box.top();
                row.bottom = row.top;
            } else {
                continue;
            }
            pageRows.push_back(row);
        }
        std::sort(pageRows.begin(), pageRows.end(),
                  [](const PrintedRow& a, const PrintedRow& b) { return a.top < b.top; });
        // Every other text belongs to the last row starting at or above it; memo lines below a
        // detail line's box stretch the line.
        for (const report::TextRun& run : runs) {
            if (!inBody(run))
                continue;
            // There is no break: the rows ascend, so the last match is the nearest row above. A
            // text above the page's first row has no owner and is dropped.
            PrintedRow* owner = nullptr;
            for (PrintedRow& row : pageRows)
                if (row.top <= run.box.top() + positionTolerance)
                    owner = &row;
            if (!owner)
                continue;
            // Texts sharing a left edge within one row, such as wrapped memo lines, are joined
            // with line breaks in the order the page holds them.
            QString& text = owner->texts[leftOf(run)];
            text += (text.isEmpty() ? QString() : QStringLiteral("\n")) + run.text;
            if (owner->kind == PrintedRow::Kind::Detail)
                owner->bottom = std::max(owner->bottom, double(run.box.bottom()));
        }
        rows.insert(rows.end(), pageRows.begin(), pageRows.end());
    }
    return rows;
}

std::vector<report::TextRun> pageFrameTexts(const report::Page& page) {
    std::vector<report::TextRun> frame;
    for (const report::TextRun& run : page.textRuns())
        if (!inBody(run))
            frame.push_back(run);
    return frame;
}

} // namespace r207test
