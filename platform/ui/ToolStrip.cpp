/*
 * Builds a white strip of fixed height whose three bands are placed by hand in resizeEvent, while
 * a horizontal layout inside the middle band places the items. The add methods create a child of
 * the bar and pass it to addWidget, which inserts it before a trailing stretch. Qt's parent-child
 * ownership deletes the widgets with the strip, so callers must not keep the returned pointers
 * longer than that.
 */
#include "ui/ToolStrip.h"

#include "ui/FlatButton.h"

#include <QHBoxLayout>
#include <QPainter>

namespace ui {

namespace {

void paintWhite(QWidget& widget) {
    // A widget without a role of its own fills with its parent's, which on a form is the button face.
    widget.setBackgroundRole(QPalette::Window);
    // A plain child widget does not paint its own background; without this the white set below
    // would not show.
    widget.setAutoFillBackground(true);
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, Qt::white);
    widget.setPalette(palette);
}

// The bottom line of a bevel: a shadow line over a highlight line.
class BottomLine : public QWidget {
public:
    explicit BottomLine(QWidget* parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // At the strip's LineHeight of 3 this is row 1: shadow on row 1, highlight on row 2, and
        // row 0 left unpainted.
        const int y = height() - 2;
        painter.setPen(palette().color(QPalette::Dark));
        painter.drawLine(0, y, width() - 1, y);
        painter.setPen(palette().color(QPalette::Light));
        painter.drawLine(0, y + 1, width() - 1, y + 1);
    }
};

} // namespace

ToolStrip::ToolStrip(QWidget* parent)
    : QWidget(parent), topSpacer_(new QWidget(this)), bar_(new QWidget(this)), bottomLine_(new BottomLine(this)),
      barLayout_(new QHBoxLayout(bar_)) {
    paintWhite(*this);
    paintWhite(*topSpacer_);
    paintWhite(*bar_);
    setFixedHeight(StripHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    barLayout_->setContentsMargins(0, 0, 0, 0);
    barLayout_->setSpacing(0);
    // The stretch must exist before the first addWidget: count() is then 1, and the first widget
    // goes in at index 0.
    barLayout_->addStretch(1);
}

void ToolStrip::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    topSpacer_->setGeometry(0, 0, width(), SpacerHeight);
    bar_->setGeometry(0, SpacerHeight, width(), BarHeight);
    // Starts at 37 - 3 = 34, while the bar ends at 5 + 30 = 35. The shared row is the one
    // BottomLine leaves unpainted, so the bar shows through.
    bottomLine_->setGeometry(0, height() - LineHeight, width(), LineHeight);
}

void ToolStrip::addWidget(QWidget* widget) {
    // Keep the trailing stretch last so the strip stays packed to the left.
    barLayout_->insertWidget(barLayout_->count() - 1, widget);
}

FlatButton* ToolStrip::addButton(const QString& objectName, const QString& caption, const QString& hint, int width) {
    auto* button = new FlatButton(caption, hint, bar_);
    button->setObjectName(objectName);
    button->setFixedWidth(width);
    addWidget(button);
    return button;
}

QWidget* ToolStrip::addDivider(const QString& objectName, int width) {
    auto* divider = new QWidget(bar_);
    divider->setObjectName(objectName);
    divider->setFixedSize(width, FlatButton::DefaultHeight);
    addWidget(divider);
    return divider;
}

QWidget* ToolStrip::addSpacer(const QString& objectName, int width) {
    auto* spacer = new QWidget(bar_);
    spacer->setObjectName(objectName);
    paintWhite(*spacer);
    spacer->setFixedSize(width, FlatButton::DefaultHeight);
    addWidget(spacer);
    return spacer;
}

} // namespace ui
