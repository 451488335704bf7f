#pragma once
// The white strip across the top of a window: a thin spacer, the bar that holds the flat buttons,
// and a bottom line that separates the strip from the work area. Children are laid out left to
// right in the order they are added.

#include <QWidget>

class QHBoxLayout;

namespace ui {

class FlatButton;

class ToolStrip : public QWidget {
    Q_OBJECT
public:
    static constexpr int StripHeight = 37;
    static constexpr int SpacerHeight = 5;
    static constexpr int BarHeight = 30;
    static constexpr int LineHeight = 3;

    explicit ToolStrip(QWidget* parent = nullptr);

    QWidget* topSpacer() const { return topSpacer_; }
    QWidget* bar() const { return bar_; }
    QWidget* bottomLine() const { return bottomLine_; }

    FlatButton* addButton(const QString& objectName, const QString& caption, const QString& hint, int width = 65);
    // A divider between button groups.
    QWidget* addDivider(const QString& objectName, int width = 8);
    // A plain white gap (e.g. the thin one before the first button).
    QWidget* addSpacer(const QString& objectName, int width);
    // Any other widget (a caller's own button, a label).
    void addWidget(QWidget* widget);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* topSpacer_;
    QWidget* bar_;
    QWidget* bottomLine_;
    QHBoxLayout* barLayout_;
};

} // namespace ui
