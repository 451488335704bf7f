#include "report/Element.h"

#include "report/TextMeasurer.h"

namespace report {

int FieldTable::slot(const QString& name)
{
    const QString key = name.toUpper();
    const int found = int(names_.indexOf(key));
    if (found >= 0)
        return found;
    names_.append(key);
    return int(names_.size() - 1);
}

void TextElement::addLine(const LayoutContext& context, Page& fragment, const QRectF& box, const QString& text) const
{
    if (text.isEmpty())
        return;
    const double width = context.measurer.width(font_, text);
    // A small tolerance keeps rounding in the metrics from clipping a text that was meant to fit.
    fragment.addText(box, text, font_, alignment_, width, width > box.width() + 0.05);
}

} // namespace report
