#pragma once
// A window's popup menu whose item shortcuts work while any control inside the owner has the focus
// (not only while the menu is open), and which opens on a right click on the owner's background.

#include <QKeySequence>
#include <QMenu>

namespace ui {

// Enter on the keypad and on the main keys. A menu names an item by its first key, and Qt names
// the main key "Return", so the keypad's comes first and the menu reads "Enter".
QList<QKeySequence> enterKeys();

class PopupMenu : public QMenu {
    Q_OBJECT
public:
    // The menu belongs to owner and becomes its context menu.
    explicit PopupMenu(QWidget* owner);

    // Adds an item whose shortcut is live anywhere inside the owner.
    QAction* addItem(const QString& objectName, const QString& caption, const QKeySequence& shortcut = {});

    // Makes an item created elsewhere answer its shortcut anywhere inside the owner.
    void bindShortcut(QAction* action);

private:
    QWidget* owner_;
};

} // namespace ui
