#include "PlainPdf.h"

#include "report/TextMeasurer.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace baseline {

std::vector<PlainPage> plainTexts(const std::vector<report::Page>& pages) {
    std::vector<PlainPage> plain;
    report::TextMeasurer measurer;
    for (const report::Page& page : pages) {
        plain.emplace_back();
        for (const report::TextRun& run : page.textRuns()) {
            double x = run.box.left();
            if (run.align == report::TextAlign::Right)
                x = run.box.right() - run.textWidth;
            plain.back().push_back({QPointF(x, run.box.top() + measurer.metrics(run.font).ascent), run.font, run.text});
        }
    }
    return plain;
}

void writePlainPdf(const std::vector<PlainPage>& pages, const QString& path) {
    QPdfWriter writer(path);
    writer.setResolution(1200);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    QPainter painter(&writer);
    const double pxPerMm = writer.logicalDpiX() / 25.4;
    const report::ReportFont* current = nullptr;
    for (std::size_t page = 0; page < pages.size(); ++page) {
        if (page > 0)
            writer.newPage();
        for (const PlainText& text : pages[page]) {
            if (!current || *current != text.font) {
                painter.setFont(text.font.toQFont(text.font.pointSize * pxPerMm * 25.4 / writer.logicalDpiY()));
                current = &text.font;
            }
            painter.drawText(text.baselineMm * pxPerMm, text.text);
        }
    }
    painter.end();
}

} // namespace baseline
