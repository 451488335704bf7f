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

} // namespace report
