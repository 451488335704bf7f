#pragma once
// The data-aware grid: shows the query behind a data source, one column per field with the field's
// caption as title, and follows the query's cursor (the current row is the query's current row,
// marked in the indicator column). Read-only. Rows come from the query as the user scrolls, so a
// large result opens at once. Optional selection of several rows, held as bookmarks in row order
// and cleared whenever the query reopens.

#include "db/Query.h"

#include <QStringList>
#include <QTableView>

#include <vector>

namespace db {
class DataSource;
}

namespace ui {

class DataGridModel;

class DataGrid : public QTableView {
    Q_OBJECT
public:
    explicit DataGrid(QWidget* parent = nullptr);
    ~DataGrid() override;

    db::DataSource* dataSource() const;
    void setDataSource(db::DataSource* source);

    int columnCount() const;
    // The field shown in a column; empty when out of range.
    QString fieldName(int column) const;
    QString title(int column) const;

    // The column of the current cell.
    int selectedIndex() const;
    void setSelectedIndex(int column);

    bool multiSelect() const { return multiSelect_; }
    // Click selects one row, Ctrl+click adds or removes one, Shift with the arrows extends.
    void setMultiSelect(bool enabled);
    // The selected rows in row order.
    std::vector<db::Bookmark> selectedRows() const;

signals:
    void titleClicked(int column);

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    void followQuery();
    // Sizes the columns to their titles and first rows when the query brings other columns;
    // reopening the same columns (a search, a sort) keeps the widths, also those the user dragged.
    void sizeColumns();
    std::vector<int> fittedWidths() const;
    void noteColumnWidth(int column, int width);

    DataGridModel* model_;
    bool multiSelect_ = false;
    QStringList sizedFields_;
    std::vector<int> columnWidths_;
};

} // namespace ui
