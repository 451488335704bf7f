#pragma once
// The elements that print text: fixed captions, field values, word-wrapped memos, running sums and
// the engine's own variables (print time, page number).

#include "report/Element.h"

namespace report {

class Group;

class Label : public TextElement {
public:
    explicit Label(const QRectF& geometryMm, const QString& caption = QString())
        : TextElement(geometryMm), caption_(caption)
    {
    }
    QString caption() const { return caption_; }
    void setCaption(const QString& caption) { caption_ = caption; }
    // An auto-sized label grows to the width of its caption instead of cutting it.
    bool autoSize() const { return autoSize_; }
    void setAutoSize(bool autoSize) { autoSize_ = autoSize; }

    double layout(const LayoutContext& context, Page& fragment) const override;

private:
    QString caption_;
    bool autoSize_ = false;
};

// Common ground of the elements bound to a field of the pipeline.
class DataElement : public TextElement {
public:
    DataElement(const QRectF& geometryMm, const QString& field) : TextElement(geometryMm), field_(field) {}
    QString dataField() const { return field_; }
    QString displayFormat() const { return format_; }
    void setDisplayFormat(const QString& format) { format_ = format; }
    // On a detail line, prints nothing when the value equals the previous line's value.
    bool suppressRepeatedValues() const { return suppress_; }
    void setSuppressRepeatedValues(bool suppress) { suppress_ = suppress; }

    void prepare(FieldTable& fields) override { slot_ = fields.slot(field_); }

protected:
    QString text(const LayoutContext& context) const;
    std::size_t slot() const { return std::size_t(slot_); }

private:
    QString field_;
    QString format_;
    bool suppress_ = false;
    int slot_ = -1;
};

// A field's value on one line: cut at the box's edge, unless the field is numeric, whose values
// print whole (TextElement::addNumber).
class DBText : public DataElement {
public:
    using DataElement::DataElement;
    double layout(const LayoutContext& context, Page& fragment) const override;
};

class DBMemo : public DataElement {
public:
    using DataElement::DataElement;
    // A stretching memo makes its band as tall as its lines need; otherwise lines below its box are dropped.
    bool stretch() const { return stretch_; }
    void setStretch(bool stretch) { stretch_ = stretch; }
    bool keepEmptyLines() const { return keepEmptyLines_; }
    void setKeepEmptyLines(bool keep) { keepEmptyLines_ = keep; }

    double layout(const LayoutContext& context, Page& fragment) const override;

private:
    bool stretch_ = true;
    bool keepEmptyLines_ = false;
};

// The running sum of a numeric field over the records read so far, restarted when its reset group
// starts a new group (or over the whole report when it has none). A sum always prints whole.
class DBCalc : public DataElement {
public:
    DBCalc(const QRectF& geometryMm, const QString& field, const Group* resetGroup = nullptr)
        : DataElement(geometryMm, field), resetGroup_(resetGroup)
    {
    }
    const Group* resetGroup() const { return resetGroup_; }
    double value() const { return sum_; }

    void reset() { sum_ = 0; }
    void accumulate(const Record& record);
    double layout(const LayoutContext& context, Page& fragment) const override;

private:
    const Group* resetGroup_;
    double sum_ = 0;
};

// The page number prints whole, as any number; the print time is cut at the box's edge.
class SystemVariable : public TextElement {
public:
    enum class Kind { PrintDateTime, PageNo };
    SystemVariable(const QRectF& geometryMm, Kind kind) : TextElement(geometryMm), kind_(kind) {}
    Kind kind() const { return kind_; }
    QString displayFormat() const { return format_; }
    void setDisplayFormat(const QString& format) { format_ = format; }

    double layout(const LayoutContext& context, Page& fragment) const override;

private:
    Kind kind_;
    QString format_ = QStringLiteral("dd/mm/yyyy hh:nn");
};

} // namespace report
