#include "ui/FlatButton.h"

namespace ui {

void applyFlatButtonStyle(QToolButton& button) {
    button.setAutoRaise(true);
    button.setToolButtonStyle(Qt::ToolButtonTextOnly);
    button.setFocusPolicy(Qt::NoFocus);
    QFont font = button.font();
    font.setBold(true);
    button.setFont(font);
    // Navy while the button can be clicked; a disabled one keeps the style's greyed text, or it
    // would look the same as an enabled one.
    QPalette palette = button.palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        palette.setColor(group, QPalette::ButtonText, QColor(0, 0, 128));
    button.setPalette(palette);
}

FlatButton::FlatButton(const QString& caption, const QString& hint, QWidget* parent) : QToolButton(parent) {
    applyFlatButtonStyle(*this);
    setText(caption);
    setToolTip(hint);
    setFixedSize(DefaultWidth, DefaultHeight);
}

} // namespace ui
