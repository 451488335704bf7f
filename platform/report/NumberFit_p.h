#pragma once
// How a number wider than its box still prints whole. A text may be cut at its box's edge; a
// number may not, since a figure without its leading digits reads as another figure. So a number
// that does not fit prints at the largest smaller size that fits, in steps of a tenth of a point,
// keeping the edge its alignment holds and the baseline of its row. It goes no smaller than a
// legible minimum: at that size it widens into the free space of its band beside the box, away
// from the edge it holds, staying a space apart from any neighbour. Only where even that room is
// too narrow does it shrink further, to fit the widened box: smaller type can still be read, a cut
// figure cannot.

#include "report/Page.h"

#include <QRectF>
#include <QString>

namespace report {

class TextMeasurer;

// Text wider than its box by less than this still counts as fitting: it keeps rounding in the
// metrics from cutting or shrinking a text that was meant to fit.
constexpr double widthTolerance = 0.05; // mm

struct FittedNumber {
    // The element's box, widened where the number took free space, its top moved down so the
    // smaller text keeps the baseline.
    QRectF box;
    ReportFont font;   // the element's font at the size that fits
    double width = 0;  // mm, at that size
    bool clip = false; // only for a box with no room at all
};

// The number's place and size. width: the text's width in the element's own font, already found
// wider than the box; freeLeft, freeRight: how far the band is free on either side of the box.
FittedNumber fitNumber(const TextMeasurer& measurer, const ReportFont& font, TextAlign align, const QRectF& box,
                       const QString& text, double width, double freeLeft, double freeRight);

} // namespace report
