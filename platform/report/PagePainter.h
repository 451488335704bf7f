#pragma once
// The one painter path of the engine: draws a generated page onto any device (viewer, printer,
// PDF writer) at any scale. It never breaks lines or pages: text goes exactly where layout put
// it, so every device shows the same lines on the same pages.

#include "report/Page.h"
#include "report/TextMeasurer.h"

#include <QPointF>

class QPainter;

namespace report {

class PagePainter {
public:
    // pxPerMm: device pixels per millimetre; origin: where the paper's top-left corner goes, in device pixels.
    void paint(QPainter& painter, const Page& page, double pxPerMm, QPointF origin = QPointF());

private:
    TextMeasurer measurer_;
};

} // namespace report
