/*
 * Turns a report's text elements into lines on a page fragment. Each layout() takes its text from
 * the element or the current record, draws it through the base class's addLine() or addNumber(),
 * and returns a bottom edge in millimetres. Elements bound to a field read the record by slot, so
 * prepare() has to run before text(), accumulate() or layout().
 */
#include "report/TextElements.h"

#include "report/TextMeasurer.h"
#include "report/ValueFormat.h"

#include <algorithm>

namespace report {

double Label::layout(const LayoutContext& context, Page& fragment) const
{
    QRectF box = geometry();
    if (autoSize_)
        box.setWidth(context.measurer.width(font(), caption_));
    addLine(context, fragment, box, caption_);
    return box.bottom();
}

// Repeats are found by comparing raw values, not formatted texts, and without a previous record
// the value prints.
QString DataElement::text(const LayoutContext& context) const
{
    const QVariant& value = context.record.values[std::size_t(slot_)];
    if (suppress_ && context.previous && context.previous->values[std::size_t(slot_)] == value)
        return QString();
    return formatValue(value, format_, context.record.texts[std::size_t(slot_)]);
}

double DBText::layout(const LayoutContext& context, Page& fragment) const
{
    // The record's value decides, not the text: a suppressed number still goes through
    // addNumber(), with an empty text.
    if (isNumeric(context.record.values[slot()]))
        addNumber(context, fragment, text(context));
    else
        addLine(context, fragment, geometry(), text(context));
    return geometry().bottom();
}

double DBMemo::layout(const LayoutContext& context, Page& fragment) const
{
    const QRectF box = geometry();
    const QStringList lines = context.measurer.wrap(font(), text(context), box.width(), keepEmptyLines_);
    const double lineSpacing = context.measurer.metrics(font()).lineSpacing;
    int shown = int(lines.size());
    // Only whole lines count, but at least one is allowed: a 10 mm box with 4 mm spacing shows two
    // lines, a 3 mm box one.
    if (!stretch_)
        shown = std::min(shown, std::max(1, int(box.height() / lineSpacing)));
    for (int i = 0; i < shown; ++i)
        addLine(context, fragment, QRectF(box.left(), box.top() + i * lineSpacing, box.width(), lineSpacing), lines[i]);
    // Stretching only ever lengthens the box; a short text still reports the full box height.
    return stretch_ ? std::max(box.bottom(), box.top() + shown * lineSpacing) : box.bottom();
}

void DBCalc::accumulate(const Record& record)
{
    // A null leaves the sum as it was.
    const QVariant& value = record.values[slot()];
    if (!value.isNull())
        sum_ += value.toDouble();
}

double DBCalc::layout(const LayoutContext& context, Page& fragment) const
{
    const QString text =
        displayFormat().isEmpty() ? QString::number(sum_, 'f', 2) : formatNumber(sum_, displayFormat());
    addNumber(context, fragment, text);
    return geometry().bottom();
}

double SystemVariable::layout(const LayoutContext& context, Page& fragment) const
{
    if (kind_ == Kind::PageNo)
        addNumber(context, fragment, QString::number(context.pageNo));
    else
        addLine(context, fragment, geometry(), formatDateTime(context.printTime, format_));
    return geometry().bottom();
}

} // namespace report
