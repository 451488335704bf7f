/*
 * Turns pictures, lines, frames and check boxes into draw commands on the band's fragment. Each
 * layout returns the bottom of the element's own box, so these elements ask for the height they
 * were given.
 */
#include "report/GraphicElements.h"

#include <algorithm>

namespace report {

namespace {
// Pictures that state no resolution count as 96 dots per inch: 96 pixels print 25.4 mm wide.
constexpr double fallbackDotsPerMm = 96.0 / 25.4;

QSizeF naturalSizeMm(const QImage& image)
{
    const double dotsPerMmX = image.dotsPerMeterX() > 0 ? image.dotsPerMeterX() / 1000.0 : fallbackDotsPerMm;
    const double dotsPerMmY = image.dotsPerMeterY() > 0 ? image.dotsPerMeterY() / 1000.0 : fallbackDotsPerMm;
    return QSizeF(image.width() / dotsPerMmX, image.height() / dotsPerMmY);
}
} // namespace

double Image::layout(const LayoutContext&, Page& fragment) const
{
    const QRectF frame = geometry();
    // An empty picture draws nothing but still claims its frame's height; leaving here also keeps
    // zero sizes out of the scaling.
    if (picture_.isNull() || picture_.width() == 0 || picture_.height() == 0)
        return frame.bottom();
    QSizeF size = frame.size();
    if (!stretch_) {
        size = naturalSizeMm(picture_).boundedTo(frame.size());
    } else if (maintainAspectRatio_) {
        // A picture of 200 x 100 pixels in a 40 x 40 mm frame becomes 40 x 20 mm, and centring
        // then moves it down 10 mm.
        size = QSizeF(picture_.size()).scaled(frame.size(), Qt::KeepAspectRatio);
    }
    QPointF topLeft = frame.topLeft();
    if (center_)
        topLeft += QPointF((frame.width() - size.width()) / 2, (frame.height() - size.height()) / 2);
    fragment.addImage(QRectF(topLeft, size), picture_);
    return frame.bottom();
}

double Line::layout(const LayoutContext&, Page& fragment) const
{
    const QRectF box = geometry();
    if (orientation_ == Qt::Horizontal)
        fragment.addLine(box.topLeft(), box.topRight(), weight_);
    else
        fragment.addLine(box.topLeft(), box.bottomLeft(), weight_);
    return box.bottom();
}

double Shape::layout(const LayoutContext&, Page& fragment) const
{
    fragment.addRect(geometry(), weight_);
    return geometry().bottom();
}

double TmyCheckBox::layout(const LayoutContext&, Page& fragment) const
{
    fragment.addCheckBox(geometry(), checked_, 0.5);
    return geometry().bottom();
}

} // namespace report
