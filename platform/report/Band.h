#pragma once
// Bands and groups: the horizontal strips a report prints, and the field breaks that frame the
// detail lines between a group header and footer.

#include "report/Element.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace report {

enum class BandKind { PageHeader, GroupHeader, Detail, GroupFooter, Summary, PageFooter };

class Band {
public:
    Band(BandKind kind, double heightMm) : kind_(kind), height_(heightMm) {}
    Band(const Band&) = delete;
    Band& operator=(const Band&) = delete;

    BandKind kind() const { return kind_; }
    double height() const { return height_; }
    void setHeight(double heightMm) { height_ = heightMm; }
    bool isVisible() const { return visible_; }
    void setVisible(bool visible) { visible_ = visible; }

    // Raised each time the band is about to print, before its visibility is looked at.
    void setBeforePrint(std::function<void()> handler) { beforePrint_ = std::move(handler); }
    void raiseBeforePrint() const
    {
        if (beforePrint_)
            beforePrint_();
    }

    template <class T, class... Args> T* add(Args&&... args)
    {
        auto element = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = element.get();
        elements_.push_back(std::move(element));
        return raw;
    }
    const std::vector<std::unique_ptr<Element>>& elements() const { return elements_; }

    void prepare(FieldTable& fields) const;
    // Lays the visible elements out into the fragment; returns the band's height, stretched to its contents.
    double layout(const LayoutContext& context, Page& fragment) const;
    // How far the band is free on either side of the element (mm): up to the nearest visible element
    // wholly to that side that shares some of its height, else to the band's edges, 0 and widthMm.
    std::pair<double, double> freeSpan(const Element& element, double widthMm) const;

private:
    BandKind kind_;
    double height_;
    bool visible_ = true;
    std::function<void()> beforePrint_;
    std::vector<std::unique_ptr<Element>> elements_;
};

class Group {
public:
    explicit Group(const QString& breakField)
        : breakField_(breakField), header_(BandKind::GroupHeader, 0), footer_(BandKind::GroupFooter, 0)
    {
    }
    Group(const Group&) = delete;
    Group& operator=(const Group&) = delete;

    QString breakField() const { return breakField_; }
    Band& header() { return header_; }
    Band& footer() { return footer_; }
    const Band& header() const { return header_; }
    const Band& footer() const { return footer_; }
    // Detail lines printed since the group last started; read it in the footer's before-print handler.
    int detailCount() const { return detailCount_; }

private:
    friend class ReportGenerator;
    QString breakField_;
    Band header_;
    Band footer_;
    int detailCount_ = 0;
};

} // namespace report
