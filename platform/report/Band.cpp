#include "report/Band.h"

#include <algorithm>

namespace report {

void Band::prepare(FieldTable& fields) const
{
    for (const auto& element : elements_)
        element->prepare(fields);
}

double Band::layout(const LayoutContext& context, Page& fragment) const
{
    double height = height_;
    for (const auto& element : elements_)
        if (element->isVisible())
            height = std::max(height, element->layout(context, fragment));
    return height;
}

std::pair<double, double> Band::freeSpan(const Element& element, double widthMm) const
{
    const QRectF box = element.geometry();
    double left = std::min(0.0, box.left());
    double right = std::max(widthMm, box.right());
    for (const auto& other : elements_) {
        if (other.get() == &element || !other->isVisible())
            continue;
        const QRectF neighbour = other->geometry();
        // Strictly overlapping heights: a rule along the box's top or bottom edge is not beside it,
        // one that runs through its text is.
        if (neighbour.top() >= box.bottom() || neighbour.bottom() <= box.top())
            continue;
        if (neighbour.right() <= box.left())
            left = std::max(left, neighbour.right());
        else if (neighbour.left() >= box.right())
            right = std::min(right, neighbour.left());
    }
    return {left, right};
}

} // namespace report
