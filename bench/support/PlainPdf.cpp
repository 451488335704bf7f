/*
 * Draws a report's texts, without its other content, into a PDF. plainTexts first turns the
 * report's pages into texts with baseline positions in mm, and writePlainPdf then draws them, so
 * the two steps can be timed apart.
 */
#include "PlainPdf.h"

#include "report/TextMeasurer.h"

#include <QPageLayout>
#include <QPageSize>

namespace baseline {

std::vector<PlainPage> plainTexts(const std::vector<report::Page>& pages) {
    std::vector<PlainPage> plain;
    report::TextMeasurer measurer;
    for (const report::Page& page : pages) {
        plain.emplace_back();
        for (const report::TextRun& run : page.textRuns()) {
            double x = run.box.left();
            // A run ending at 190 mm with a width of 22.5 mm starts at 167.5 mm.
            if (run.align == report::TextAlign::Right)
                x = run.box.right() - run.textWidth;
            plain.back().push_back({QPointF(x, run.box.top() + measurer.metrics(run.font).ascent), run.font, run.text});
        }
    }
    return plain;
}

PlainPdfWriter::PlainPdfWriter(const QString& path) : writer_(path) {
    writer_.setResolution(1200);
    writer_.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    painter_.begin(&writer_);
    // At 1200 dots per inch this is about 47.24 pixels per mm.
    pxPerMm_ = writer_.logicalDpiX() / 25.4;
}

void writePlainPdf(const std::vector<PlainPage>& pages, const QString& path) {
    PlainPdfWriter writer(path);
    const report::ReportFont* current = nullptr;
    for (std::size_t page = 0; page < pages.size(); ++page) {
        if (page > 0)
            writer.newPage();
        for (const PlainText& text : pages[page]) {
            // The font is set only when it changes. The pointer refers into pages, which outlives
            // the loop.
            if (!current || *current != text.font) {
                writer.setFont(text.font);
                current = &text.font;
            }
            writer.drawText(text.baselineMm, text.text);
        }
    }
    writer.finish();
}

} // namespace baseline
