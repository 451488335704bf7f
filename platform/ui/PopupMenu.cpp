#include "ui/PopupMenu.h"

#include "ui/Guard.h"

namespace ui {

QList<QKeySequence> enterKeys() {
    return {QKeySequence(Qt::Key_Enter), QKeySequence(Qt::Key_Return)};
}

PopupMenu::PopupMenu(QWidget* owner) : QMenu(owner), owner_(owner) {
    owner->setContextMenuPolicy(Qt::CustomContextMenu);
    connectGuarded(owner, &QWidget::customContextMenuRequested, this,
                   [this](const QPoint& pos) { popup(owner_->mapToGlobal(pos)); });
}

QAction* PopupMenu::addItem(const QString& objectName, const QString& caption, const QKeySequence& shortcut) {
    QAction* action = addAction(caption);
    action->setObjectName(objectName);
    action->setShortcut(shortcut);
    bindShortcut(action);
    return action;
}

void PopupMenu::bindShortcut(QAction* action) {
    // A shortcut only fires while its action sits on a visible widget; the owner carries it, and the
    // context keeps it from firing in other windows the owner opens.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    owner_->addAction(action);
}

} // namespace ui
