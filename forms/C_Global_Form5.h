#pragma once
// The common look of the module's windows: a white tool strip across the top, on a form in the face
// colour of buttons. Descendants add their buttons to ToolBar1 and their work area below the strip
// (WorkLayout), and replace the placeholder caption.

#include <QDialog>

class QVBoxLayout;

namespace ui {
class ToolStrip;
}

class TF_Global_Form5 : public QDialog {
    Q_OBJECT
public:
    explicit TF_Global_Form5(QWidget* parent = nullptr);

    ui::ToolStrip* Panel_ToolBar;
    QWidget* Panel_TopToolBar;
    QWidget* ToolBar1;
    QWidget* Panel_Separator_1;
    QWidget* Bevel_Panel;

    // Everything below the tool strip, top to bottom.
    QVBoxLayout* WorkLayout() const { return workLayout_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QVBoxLayout* workLayout_;
};
