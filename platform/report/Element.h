#pragma once
// The base of everything placed on a band, and what an element sees while it is laid out.

#include "report/ReportFont.h"
#include "report/Page.h"

#include <QDateTime>
#include <QRectF>
#include <QStringList>
#include <QVariant>

#include <vector>

namespace report {

class Band;
class TextMeasurer;

// The fields a generation reads, each given a slot once so records are copied by position.
class FieldTable {
public:
    int slot(const QString& name);
    const QStringList& names() const { return names_; }

private:
    QStringList names_; // upper case: field names match without regard to case
};

struct Record {
    std::vector<QVariant> values;
    std::vector<QString> texts;
};

struct LayoutContext {
    const TextMeasurer& measurer;
    const Record& record;
    const Record* previous; // the previous detail line's record; null outside the detail band and on the first line
    int pageNo;
    QDateTime printTime;
    const Band& band; // the band being laid out: its other elements bound the room a number may widen into
    double bandWidth; // mm: how far the band reaches, the printable width of the page
};

class Element {
public:
    explicit Element(const QRectF& geometryMm) : geometry_(geometryMm) {}
    virtual ~Element() = default;
    Element(const Element&) = delete;
    Element& operator=(const Element&) = delete;

    QRectF geometry() const { return geometry_; }
    void setGeometry(const QRectF& geometryMm) { geometry_ = geometryMm; }
    bool isVisible() const { return visible_; }
    void setVisible(bool visible) { visible_ = visible; }

    // Resolves the fields the element reads; called once at the start of each generation.
    virtual void prepare(FieldTable&) {}
    // Draws into a band fragment (mm from the band's top-left corner) and returns the bottom
    // edge the element needs, which is what makes a band stretch.
    virtual double layout(const LayoutContext& context, Page& fragment) const = 0;

private:
    QRectF geometry_;
    bool visible_ = true;
};

// Common ground of the elements that print text: font, horizontal alignment, one line per box.
class TextElement : public Element {
public:
    using Element::Element;
    const ReportFont& font() const { return font_; }
    ReportFont& font() { return font_; }
    void setFont(const ReportFont& font) { font_ = font; }
    TextAlign alignment() const { return alignment_; }
    void setAlignment(TextAlign alignment) { alignment_ = alignment; }

protected:
    // One line of text in a box; text wider than the box is cut at the box's edges when painted.
    void addLine(const LayoutContext& context, Page& fragment, const QRectF& box, const QString& text) const;
    // A number in the element's box. A number is never cut, since a figure without its leading digits
    // reads as another figure: one wider than the box prints whole at a smaller size (see NumberFit_p.h).
    void addNumber(const LayoutContext& context, Page& fragment, const QString& text) const;

private:
    ReportFont font_;
    TextAlign alignment_ = TextAlign::Left;
};

} // namespace report
