#include "forms/C_Global_Form5.h"

#include "ui/ToolStrip.h"

#include <QKeyEvent>

#include <QVBoxLayout>

TF_Global_Form5::TF_Global_Form5(QWidget* parent)
    : QDialog(parent), Panel_ToolBar(new ui::ToolStrip(this)), Panel_TopToolBar(Panel_ToolBar->topSpacer()),
      ToolBar1(Panel_ToolBar->bar()),
      Panel_Separator_1(Panel_ToolBar->addSpacer(QStringLiteral("Panel_Separator_1"), 1)),
      Bevel_Panel(Panel_ToolBar->bottomLine()), workLayout_(new QVBoxLayout) {
    setWindowTitle(QStringLiteral("<Inserir um Título>"));
    Panel_ToolBar->setObjectName(QStringLiteral("Panel_ToolBar"));
    Panel_TopToolBar->setObjectName(QStringLiteral("Panel_TopToolBar"));
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    Bevel_Panel->setObjectName(QStringLiteral("Bevel_Panel"));

    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel_ToolBar);
    layout->addLayout(workLayout_, 1);
    // Keeps the strip at the top while the work area is still empty.
    layout->addStretch(0);

    // A fixed single-line border: the client area keeps its design size.
    setFixedSize(398, 210);
}

void TF_Global_Form5::keyPressEvent(QKeyEvent* event) {
    // Not QDialog's: Enter must not press a default button behind the grid's back, and Esc closes
    // only where a form binds it (the "&Sair" menu item).
    QWidget::keyPressEvent(event);
}
