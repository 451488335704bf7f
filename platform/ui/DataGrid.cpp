/*
 * Keeps the table's current cell and the query's cursor on the same row, in both directions. When
 * the query moves, the model's cursorMoved reaches followQuery, which moves the current cell. When
 * the user moves, currentChanged passes the new row to the model, which moves the query. Each side
 * compares positions before acting, so the echo of a move ends there instead of going round again.
 */
#include "ui/DataGrid.h"

#include "db/DataSource.h"
#include "ui/DataGridModel_p.h"
#include "ui/Guard.h"

#include <QHeaderView>

#include <algorithm>

namespace ui {

DataGrid::DataGrid(QWidget* parent) : QTableView(parent), model_(new DataGridModel(this)) {
    setModel(model_);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab leaves the grid, as in every other control.
    setTabKeyNavigation(false);

    QHeaderView* titles = horizontalHeader();
    QFont bold = titles->font();
    bold.setBold(true);
    titles->setFont(bold);
    titles->setSectionsClickable(true);
    titles->setSectionResizeMode(QHeaderView::Interactive);
    titles->setHighlightSections(false);
    // Hot-tracked titles: the style draws the title under the mouse raised.
    titles->setAttribute(Qt::WA_Hover);
    titles->setMouseTracking(true);
    connect(titles, &QHeaderView::sectionClicked, this, &DataGrid::titleClicked);

    // The vertical header is a narrow marker column, as wide as a line of text is high. Rows are 4
    // pixels taller than that line, and the user cannot resize them.
    QHeaderView* indicator = verticalHeader();
    indicator->setSectionResizeMode(QHeaderView::Fixed);
    indicator->setSectionsClickable(false);
    indicator->setFixedWidth(fontMetrics().height());
    indicator->setDefaultAlignment(Qt::AlignCenter);
    indicator->setDefaultSectionSize(fontMetrics().height() + 4);

    // The model also emits cursorMoved at the end of a reload, so the current cell, lost in the
    // model reset, is set again.
    connectGuarded(model_, &DataGridModel::cursorMoved, this, &DataGrid::followQuery);
}

DataGrid::~DataGrid() = default;

db::DataSource* DataGrid::dataSource() const {
    return model_->dataSource();
}

void DataGrid::setDataSource(db::DataSource* source) {
    model_->setDataSource(source);
}

int DataGrid::columnCount() const {
    return model_->columnCount();
}

QString DataGrid::fieldName(int column) const {
    db::Query* query = model_->query();
    if (!query || !query->active() || column < 0 || column >= model_->columnCount())
        return {};
    return query->field(column).fieldName();
}

QString DataGrid::title(int column) const {
    return model_->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
}

int DataGrid::selectedIndex() const {
    return qMax(0, currentIndex().column());
}

void DataGrid::setSelectedIndex(int column) {
    if (column < 0 || column >= model_->columnCount())
        return;
    // With no current cell the index row is -1, so row 0 is taken; in a grid without rows the next
    // test then returns.
    const int row = qMax(0, currentIndex().row());
    if (row >= model_->rowCount())
        return;
    // In multi-select mode only the current cell moves; ClearAndSelect would drop the rows the
    // user has picked.
    const auto flags = multiSelect_ ? QItemSelectionModel::NoUpdate : QItemSelectionModel::ClearAndSelect;
    selectionModel()->setCurrentIndex(model_->index(row, column), flags);
}

void DataGrid::setMultiSelect(bool enabled) {
    multiSelect_ = enabled;
    clearSelection();
    setSelectionBehavior(enabled ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    setSelectionMode(enabled ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

std::vector<db::Bookmark> DataGrid::selectedRows() const {
    std::vector<db::Bookmark> rows;
    db::Query* query = model_->query();
    if (!multiSelect_ || !query || !query->active() || query->isEmpty())
        return rows;
    // Every bookmark needs the open query's cursor value beside its row number, so it is read once
    // here.
    const quint64 cursor = query->getBookmark().cursor;
    // Rows are selected whole, so the ranges name them; QItemSelectionModel::selectedRows would
    // build a persistent index for every row, which costs seconds on a large "select all".
    for (const QItemSelectionRange& range : selectionModel()->selection())
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows.push_back(db::Bookmark{row, cursor});
    const auto byRow = [](const db::Bookmark& a, const db::Bookmark& b) { return a.row < b.row; };
    const auto sameRow = [](const db::Bookmark& a, const db::Bookmark& b) { return a.row == b.row; };
    // Ranges need not come in row order: Ctrl+click on row 7 and then on row 2 can give 7, 2,
    // which is returned as 2, 7. Sorting must come first, because std::unique removes only
    // neighbouring duplicates.
    std::sort(rows.begin(), rows.end(), byRow);
    rows.erase(std::unique(rows.begin(), rows.end(), sameRow), rows.end());
    return rows;
}

void DataGrid::followQuery() {
    const int row = model_->currentRow();
    if (row < 0 || row >= model_->rowCount())
        return;
    // Only the row follows the query; the column stays where the user left it, or is 0 without a
    // current cell.
    const QModelIndex target = model_->index(row, selectedIndex());
    if (target == currentIndex())
        return;
    const auto flags = multiSelect_ ? QItemSelectionModel::NoUpdate : QItemSelectionModel::ClearAndSelect;
    selectionModel()->setCurrentIndex(target, flags);
}

// Qt calls this override directly, so the move runs in the guard and a failure is reported instead
// of thrown into the event loop. A step to another column of the same row leaves the query alone.
void DataGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    if (current.isValid() && current.row() != model_->currentRow())
        guarded([&] { model_->moveTo(current.row()); });
}

} // namespace ui
