#pragma once
// The tool-strip button every window of the family shares: flat, text only, bold navy caption, its
// hint as tooltip. Like a speed button it never takes the focus, so Enter and Tab pass over it and a
// click leaves the focus where the user was typing.

#include <QToolButton>

namespace ui {

class FlatButton : public QToolButton {
    Q_OBJECT
public:
    static constexpr int DefaultWidth = 65;
    static constexpr int DefaultHeight = 26;

    FlatButton(const QString& caption, const QString& hint, QWidget* parent = nullptr);
};

// Gives any tool button the shared look (for buttons a window creates itself).
void applyFlatButtonStyle(QToolButton& button);

} // namespace ui
