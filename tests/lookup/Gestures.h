#pragma once
// The user's gestures on a lookup dialog, as real key and mouse events.

#include "ui/DataGrid.h"

#include <QHeaderView>
#include <QTest>

namespace lookuptest {

// Puts the focus on the control and presses the key there.
inline void press(QWidget* control, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    control->setFocus();
    QTest::keyClick(control, key, modifiers);
}

inline void type(QWidget* control, const QString& text) {
    control->setFocus();
    QTest::keyClicks(control, text);
}

inline QPoint rowCentre(ui::DataGrid* grid, int row) {
    return grid->visualRect(grid->model()->index(row, 1)).center();
}

inline void clickRow(ui::DataGrid* grid, int row, Qt::KeyboardModifiers modifiers = {}) {
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, modifiers, rowCentre(grid, row));
}

// For widgets QTest sends the double-click event alone; a person's double-click starts with a click.
inline void doubleClickRow(ui::DataGrid* grid, int row) {
    clickRow(grid, row);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, rowCentre(grid, row));
}

inline void clickTitle(ui::DataGrid* grid, int column) {
    QHeaderView* titles = grid->horizontalHeader();
    QTest::mouseClick(titles->viewport(), Qt::LeftButton, {},
                      QPoint(titles->sectionViewportPosition(column) + 5, titles->height() / 2));
}

} // namespace lookuptest
