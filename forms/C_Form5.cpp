/*
 * Builds the closable, resizable form on top of the fixed base look. The button, the Sair1 action
 * and typed characters are all wired in the constructor; the action only clicks the button, so
 * both share one closing path. Showing the form runs the FormShow hook.
 */
#include "forms/C_Form5.h"

#include "forms/EnterNavigation.h"
#include "ui/FlatButton.h"
#include "ui/Guard.h"
#include "ui/PopupMenu.h"
#include "ui/ToolStrip.h"

#include <QApplication>
#include <QKeyEvent>

// Sair1 is created from PopupMenu3, so the members must stay declared in that order.
TF_Single_Form5::TF_Single_Form5(QWidget* parent)
    : TF_Global_Form5(parent), B_Sair(Panel_ToolBar->addButton(QStringLiteral("B_Sair"), QStringLiteral("&Sair"),
                                                               QStringLiteral("Fechar a tela"))),
      PopupMenu3(new ui::PopupMenu(this)),
      Sair1(PopupMenu3->addItem(QStringLiteral("Sair1"), QStringLiteral("&Sair"), QKeySequence(Qt::Key_Escape))) {
    PopupMenu3->setObjectName(QStringLiteral("PopupMenu3"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // Sizeable, unlike the plain look.
    setMinimumSize(0, 0);
    // The base constructor fixed the size; with its limits still in place, resizing would have no
    // effect.
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    resize(398, 210);
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    setPalette(palette);

    ui::connectGuarded(B_Sair, &QAbstractButton::clicked, this, &TF_Single_Form5::B_SairClick);
    ui::connectGuarded(Sair1, &QAction::triggered, this, &TF_Single_Form5::Sair1Click);

    // The virtual call is made per key, so it reaches a descendant's FormKeyPress.
    previewTypedCharacters(this, [this](QChar& key) { FormKeyPress(this, key); });

    FormCreate();
}

void TF_Single_Form5::FormCreate() {
    // Pending events are handled here, before any descendant's constructor body has run.
    QApplication::processEvents();
}

void TF_Single_Form5::FormShow() {}

void TF_Single_Form5::showEvent(QShowEvent* event) {
    TF_Global_Form5::showEvent(event);
    // Spontaneous show events come from the window system, such as restoring a minimised window,
    // and must not run FormShow again.
    if (!event->spontaneous())
        ui::guarded([this] { FormShow(); });
}

void TF_Single_Form5::FormKeyPress(QObject*, QChar& Key) {
    applyEnterRule(Key, QApplication::focusWidget(), [this] { focusNextChild(); });
}

void TF_Single_Form5::B_SairClick() {
    // QDialog turns a close into reject(): a modal showing ends with the cancel result.
    close();
}

void TF_Single_Form5::Sair1Click() {
    // Going through the button keeps Esc in step with a rebound or disabled B_Sair.
    B_Sair->click();
}
