#include "report/NumberFit_p.h"

#include "report/TextMeasurer.h"

#include <algorithm>
#include <cmath>

namespace report {

namespace {

constexpr int tenthsPerPoint = 10;

ReportFont atSize(const ReportFont& font, int tenths) {
    ReportFont sized = font;
    sized.pointSize = double(tenths) / tenthsPerPoint;
    return sized;
}

// The box widened to hold the width, away from the edge the alignment holds, within the free span.
QRectF widened(const QRectF& box, TextAlign align, double width, double freeLeft, double freeRight) {
    const double growth = width - box.width();
    QRectF grown = box;
    switch (align) {
    case TextAlign::Right:
        grown.setLeft(std::max(freeLeft, box.left() - growth));
        break;
    case TextAlign::Left:
        grown.setRight(std::min(freeRight, box.right() + growth));
        break;
    case TextAlign::Center: {
        // Equal on both sides, so the centre stays where it was.
        const double side = std::min({growth / 2, box.left() - freeLeft, freeRight - box.right()});
        grown.adjust(-side, 0, side, 0);
        break;
    }
    }
    return grown;
}

// The smallest size a number shrinks to before it widens: 5 points, below which digits printed on
// paper stop being told apart at reading distance, and no less than 60 % of its own size, so that a
// figure set large does not turn into fine print beside the others of its row. A number set at 5
// points or less keeps its size and only widens.
double minimumNumberSize(double pointSize) {
    return std::min(pointSize, std::max(5.0, 0.6 * pointSize));
}

} // namespace

FittedNumber fitNumber(const TextMeasurer& measurer, const ReportFont& font, TextAlign align, const QRectF& box,
                       const QString& text, double width, double freeLeft, double freeRight) {
    const auto widthAt = [&](int tenths) { return measurer.width(atSize(font, tenths), text); };
    // The measurer's fonts are unhinted, so widths scale with the size and the estimate is within a
    // step of the answer; the measurer's fast path makes checking the steps around it cheap.
    const int ownSize = int(std::floor(font.pointSize * tenthsPerPoint + 1e-6));
    const auto largestFitting = [&](double available) {
        int tenths = std::max(1, int(std::floor(font.pointSize * tenthsPerPoint * available / width)));
        while (tenths + 1 < ownSize && widthAt(tenths + 1) <= available + widthTolerance)
            ++tenths;
        while (tenths > 1 && widthAt(tenths) > available + widthTolerance)
            --tenths;
        return tenths;
    };

    FittedNumber fitted;
    fitted.box = box;
    int tenths = largestFitting(box.width());
    const int minimum = int(std::floor(minimumNumberSize(font.pointSize) * tenthsPerPoint + 1e-6));
    if (tenths < minimum) {
        const double needed = widthAt(minimum);
        // A space's width short of the neighbours: a right-aligned figure before this one ends on its
        // box's edge, and two figures run together read as one.
        const double space = measurer.width(atSize(font, minimum), QStringLiteral(" "));
        fitted.box = widened(box, align, needed, std::min(freeLeft + space, box.left()),
                             std::max(freeRight - space, box.right()));
        tenths = needed <= fitted.box.width() + widthTolerance ? minimum : largestFitting(fitted.box.width());
    }
    fitted.font = atSize(font, tenths);
    fitted.width = widthAt(tenths);
    fitted.clip = fitted.width > fitted.box.width() + widthTolerance;
    // Digits of a row share one baseline whatever their size.
    fitted.box.setTop(box.top() + measurer.metrics(font).ascent - measurer.metrics(fitted.font).ascent);
    return fitted;
}

} // namespace report
