#pragma once
// A report's texts at their places on the page, drawn by QPdfWriter alone: the floor any PDF
// output pays.

#include "report/Page.h"
#include "report/ReportFont.h"

#include <QPainter>
#include <QPdfWriter>
#include <QPointF>
#include <QString>

#include <vector>

namespace baseline {

struct PlainText {
    QPointF baselineMm;
    report::ReportFont font;
    QString text;
};
using PlainPage = std::vector<PlainText>;

// QPdfWriter on A4 pages at the report's resolution, and a painter that draws texts at places in mm.
class PlainPdfWriter {
public:
    explicit PlainPdfWriter(const QString& path);
    void setFont(const report::ReportFont& font) {
        painter_.setFont(font.toQFont(font.pointSize * pxPerMm_ * 25.4 / writer_.logicalDpiY()));
    }
    void drawText(QPointF baselineMm, const QString& text) { painter_.drawText(baselineMm * pxPerMm_, text); }
    void newPage() { writer_.newPage(); }
    void finish() { painter_.end(); }

private:
    QPdfWriter writer_;
    QPainter painter_;
    double pxPerMm_ = 0;
};

// The texts of generated pages, each at the baseline where the report puts it.
std::vector<PlainPage> plainTexts(const std::vector<report::Page>& pages);

// Draws the texts on A4 pages into the file.
void writePlainPdf(const std::vector<PlainPage>& pages, const QString& path);

} // namespace baseline
