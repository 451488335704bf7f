/*
 * Gives each field name a fixed slot and turns an element's text into commands on a band fragment.
 * Both printing paths measure first and store the width with the command; they part only over text
 * wider than its box.
 */
#include "report/Element.h"

#include "report/Band.h"
#include "report/NumberFit_p.h"
#include "report/TextMeasurer.h"

namespace report {

int FieldTable::slot(const QString& name)
{
    const QString key = name.toUpper();
    const int found = int(names_.indexOf(key));
    if (found >= 0)
        return found;
    // Appending keeps the slots already handed out valid.
    names_.append(key);
    return int(names_.size() - 1);
}

void TextElement::addLine(const LayoutContext& context, Page& fragment, const QRectF& box, const QString& text) const
{
    if (text.isEmpty())
        return;
    const double width = context.measurer.width(font_, text);
    // In a 20 mm box a text of 20.04 mm counts as fitting; one of 20.06 mm is clipped.
    fragment.addText(box, text, font_, alignment_, width, width > box.width() + widthTolerance);
}

void TextElement::addNumber(const LayoutContext& context, Page& fragment, const QString& text) const
{
    if (text.isEmpty())
        return;
    const QRectF box = geometry();
    const double width = context.measurer.width(font_, text);
    if (width <= box.width() + widthTolerance) {
        fragment.addText(box, text, font_, alignment_, width, false);
        return;
    }
    const auto [freeLeft, freeRight] = context.band.freeSpan(*this, context.bandWidth);
    const FittedNumber fitted = fitNumber(context.measurer, font_, alignment_, box, text, width, freeLeft, freeRight);
    fragment.addText(fitted.box, text, fitted.font, alignment_, fitted.width, fitted.clip);
}

} // namespace report
