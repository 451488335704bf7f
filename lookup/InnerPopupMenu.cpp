#include "lookup/InnerPopupMenu.h"

#include <QAction>
#include <QKeyEvent>

namespace lookup {

InnerPopupMenu::InnerPopupMenu(QWidget* owner) : ui::PopupMenu(owner) {
    // Key events the focused control leaves alone travel up through its parents, the owner among them.
    owner->installEventFilter(this);
}

QAction* InnerPopupMenu::addInnerItem(const QString& objectName, const QString& caption,
                                      const QList<QKeySequence>& shortcuts) {
    // Not bound as a window shortcut: two live shortcuts with one key would cancel each other out.
    // The key is shown in the menu and answered by the filter below.
    QAction* action = addAction(caption);
    action->setObjectName(objectName);
    action->setShortcuts(shortcuts);
    action->setShortcutContext(Qt::WidgetShortcut);
    return action;
}

QAction* InnerPopupMenu::itemFor(QEvent* event) const {
    const auto* key = static_cast<QKeyEvent*>(event);
    // The keypad's Enter arrives with the keypad modifier; items name the key alone.
    const QKeySequence pressed(QKeyCombination(key->modifiers() & ~Qt::KeypadModifier, Qt::Key(key->key())));
    for (QAction* action : actions())
        if (action->isEnabled() && action->shortcuts().contains(pressed))
            return action;
    return nullptr;
}

bool InnerPopupMenu::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
        return ui::PopupMenu::eventFilter(watched, event);
    QAction* action = itemFor(event);
    if (!action)
        return false;
    // Accepting the override keeps the window's shortcuts from firing; the key press that follows
    // reaches the focused control and then the owner, which runs the item.
    event->accept();
    if (event->type() == QEvent::KeyPress)
        action->trigger();
    return true;
}

} // namespace lookup
