#pragma once
// The common behaviour of the module's windows on top of their common look: "&Sair" on the tool
// strip, Esc anywhere in the form as its shortcut, and Enter moving on to the next field.
//
// Descendants build their controls in their own constructor (FormCreate has run by then), extend
// FormShow and FormKeyPress calling the base first, and may rebind B_Sair's click: Esc follows it.

#include "forms/C_Global_Form5.h"

class QAction;
class QKeyEvent;

namespace ui {
class FlatButton;
class PopupMenu;
} // namespace ui

class TF_Single_Form5 : public TF_Global_Form5 {
    Q_OBJECT
public:
    explicit TF_Single_Form5(QWidget* parent = nullptr);

    ui::FlatButton* B_Sair;
    ui::PopupMenu* PopupMenu3;
    QAction* Sair1;

    void B_SairClick();
    void Sair1Click();

protected:
    void FormCreate();
    virtual void FormShow();
    // Sees every character typed anywhere in the form before the focused control does. Setting Key
    // to 0 keeps it from the control.
    virtual void FormKeyPress(QObject* Sender, QChar& Key);

    void showEvent(QShowEvent* event) override;
};
