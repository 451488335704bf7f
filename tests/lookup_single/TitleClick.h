#pragma once
// A mouse click on a column title of a grid, as the user sorts.

#include "ui/DataGrid.h"

#include <QHeaderView>
#include <QTest>

inline void clickTitle(ui::DataGrid& grid, int column) {
    QHeaderView* titles = grid.horizontalHeader();
    const QPoint centre(titles->sectionViewportPosition(column) + titles->sectionSize(column) / 2,
                        titles->height() / 2);
    QTest::mouseClick(titles->viewport(), Qt::LeftButton, {}, centre);
}
