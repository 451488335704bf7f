#pragma once
// A report's texts at their places on the page, drawn by QPdfWriter alone: the floor any PDF
// output pays.

#include "report/Page.h"
#include "report/ReportFont.h"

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

// The texts of generated pages, each at the baseline where the report puts it.
std::vector<PlainPage> plainTexts(const std::vector<report::Page>& pages);

// Draws the texts on A4 pages into the file.
void writePlainPdf(const std::vector<PlainPage>& pages, const QString& path);

} // namespace baseline
