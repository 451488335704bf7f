#pragma once
// The report lookup's grid: every row of the open query read at once, shown through the column
// plan (ReportColumns.h), sorted by the grid itself on a title click while the query keeps the
// statement's order. The mark column's check boxes edit the SEL value of the fetched row (the
// query keeps cached updates; nothing reaches the server). The grid's current row is the query's.
//
// Colours: the current row white on navy; other rows red when inactive rows are shown in red and
// the flag column's text is not "1", black otherwise.

#include "lookup/ReportColumns.h"

#include <QTableView>

#include <functional>

class QSortFilterProxyModel;

namespace db {
class DataSource;
}

namespace lookup {

class MarkedRows;

class ReportGrid : public QTableView {
    Q_OBJECT
public:
    ReportGrid(db::DataSource* source, QWidget* parent);

    void applyColumns(const ReportColumns& plan, bool inactiveInRed);
    // Back to the statement's order.
    void clearSort();

    // Sets every row's mark, walking the rows in the grid's order; mark(old) gives the new value.
    // The query returns to its current row.
    void remark(const std::function<int(int)>& mark);
    // The mark of the query's current row.
    void markCurrent(int value);

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    void followQuery();
    void sizeColumns();

    MarkedRows* rows_;
    QSortFilterProxyModel* order_;
    bool fitToContents_ = false;
};

} // namespace lookup
