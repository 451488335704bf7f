/*
 * Turns typed keys into characters a form can inspect first, and decides from the focused widget
 * whether Enter moves the focus.
 */
#include "forms/EnterNavigation.h"

#include "ui/DataGrid.h"
#include "ui/KeyPreview.h"
#include "ui/TypedCharacter.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextEdit>

void applyEnterRule(QChar& key, QWidget* focused, const std::function<void()>& moveToNextControl) {
    if (key != QChar(ui::chars::Enter))
        return;
    if (auto* grid = qobject_cast<ui::DataGrid*>(focused)) {
        const int columns = grid->columnCount();
        // With 4 columns, index 1 goes to 2 and 3 wraps to 0; key stays set, so the grid still
        // receives it.
        if (columns > 0)
            grid->setSelectedIndex(grid->selectedIndex() < columns - 1 ? grid->selectedIndex() + 1 : 0);
        return;
    }
    if (qobject_cast<QPlainTextEdit*>(focused) || qobject_cast<QTextEdit*>(focused))
        return;
    key = QChar();
    moveToNextControl();
}

void previewTypedCharacters(QWidget* form, std::function<void(QChar& key)> keyPress) {
    new ui::KeyPreview(form, [keyPress = std::move(keyPress)](QKeyEvent& event) {
        QChar key = ui::typedCharacter(event);
        // Keys that type no character, such as arrows, skip the callback.
        if (key.isNull())
            return false;
        keyPress(key);
        // A key that the callback cleared is reported as consumed.
        return key.isNull();
    });
}
