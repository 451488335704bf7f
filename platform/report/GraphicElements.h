#pragma once
// The elements that print no text: pictures, lines, framed shapes and the report check box.

#include "report/Element.h"

#include <QImage>

namespace report {

class Image : public Element {
public:
    using Element::Element;
    const QImage& picture() const { return picture_; }
    void setPicture(const QImage& picture) { picture_ = picture; }
    void clearPicture() { picture_ = QImage(); }
    // Stretched pictures fill the frame (keeping their proportions unless told otherwise); others
    // keep their own size. Centred pictures sit in the middle of the frame, others at its top left.
    bool stretch() const { return stretch_; }
    void setStretch(bool stretch) { stretch_ = stretch; }
    bool maintainAspectRatio() const { return maintainAspectRatio_; }
    void setMaintainAspectRatio(bool maintain) { maintainAspectRatio_ = maintain; }
    bool center() const { return center_; }
    void setCenter(bool center) { center_ = center; }
    // Free for the report's owner to mark the element with.
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

    double layout(const LayoutContext& context, Page& fragment) const override;

private:
    QImage picture_;
    bool stretch_ = true;
    bool maintainAspectRatio_ = true;
    bool center_ = true;
    int tag_ = 0;
};

// A horizontal line along the top of its box, or a vertical one along its left side.
class Line : public Element {
public:
    explicit Line(const QRectF& geometryMm, Qt::Orientation orientation = Qt::Horizontal, double weightPt = 0.75)
        : Element(geometryMm), orientation_(orientation), weight_(weightPt)
    {
    }
    Qt::Orientation orientation() const { return orientation_; }
    double weight() const { return weight_; }
    void setWeight(double weightPt) { weight_ = weightPt; }

    double layout(const LayoutContext& context, Page& fragment) const override;

private:
    Qt::Orientation orientation_;
    double weight_;
};

// A rectangular frame.
class Shape : public Element {
public:
    explicit Shape(const QRectF& geometryMm, double weightPt = 0.75) : Element(geometryMm), weight_(weightPt) {}
    double weight() const { return weight_; }
    void setWeight(double weightPt) { weight_ = weightPt; }

    double layout(const LayoutContext& context, Page& fragment) const override;

private:
    double weight_;
};

// The report check box: a framed square, ticked when checked.
class TmyCheckBox : public Element {
public:
    using Element::Element;
    bool checked() const { return checked_; }
    void setChecked(bool checked) { checked_ = checked; }

    double layout(const LayoutContext& context, Page& fragment) const override;

private:
    bool checked_ = false;
};

} // namespace report
