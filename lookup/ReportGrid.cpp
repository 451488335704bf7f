/*
 * Shows the rows of a query in a sortable table and keeps the grid's current row and the query's
 * current row together. MarkedRows copies the rows each time the data source opens and clears them
 * when it closes; a sort proxy orders that copy, so sorting does not move the query. ReportGrid
 * passes row changes both ways, currentChanged towards the query and followQuery back. The ownMove
 * flag silences both while the model walks or edits the query. Rows in the model are source rows,
 * and rows in the view must be mapped through the proxy first.
 */
#include "lookup/ReportGrid.h"

#include "db/DataSource.h"
#include "db/Query.h"
#include "ui/Guard.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QHeaderView>
#include <QPalette>
#include <QScopedValueRollback>
#include <QSortFilterProxyModel>

#include <vector>

namespace lookup {

namespace {

constexpr int ValueRole = Qt::UserRole; // the raw value, for sorting
constexpr int MarkWidth = 41;

} // namespace

// Every fetched row of the query, texts for the screen and values for the sort, read after each
// open (the query stands on its first row again afterwards).
class MarkedRows : public QAbstractTableModel {
public:
    // Closing reloads too: the query is then inactive, so the reload leaves the model empty.
    MarkedRows(db::DataSource* source, QObject* parent) : QAbstractTableModel(parent), source_(source) {
        connect(source, &db::DataSource::opened, this, &MarkedRows::reload);
        connect(source, &db::DataSource::closed, this, &MarkedRows::reload);
    }

    // Dereferences without a check, so the data source must have a query for as long as the model
    // lives.
    db::Query& query() const { return *source_->query(); }
    // True while the model itself moves the query.
    bool ownMove() const { return ownMove_; }

    void setColumns(const ReportColumns& plan, bool inactiveInRed) {
        // A full reset, since every cell may now show another field. It also sets off the grid's
        // modelReset handler.
        beginResetModel();
        fields_ = plan.field;
        inactiveInRed_ = inactiveInRed;
        endResetModel();
    }

    int queryRow() const {
        const db::Query& q = query();
        // The bookmark's row serves as index into rows_, which holds because reload stores the
        // rows in the query's own order. A closed or empty query gives -1.
        return q.active() && !q.isEmpty() ? q.getBookmark().row : -1;
    }

    void moveTo(int row) {
        db::Query& q = query();
        // Stopping when the query is already on the row also ends the echo between grid and query.
        if (row < 0 || row >= int(rows_.size()) || row == queryRow())
            return;
        q.gotoBookmark(db::Bookmark{row, q.getBookmark().cursor});
    }

    int mark(int row) const {
        const QVariant& value = valueAt(row, ReportColumns::Mark);
        // A null mark, or a mark column bound to no field, counts as 0.
        return value.isNull() ? 0 : value.toInt();
    }

    // Edits the row's mark in the fetched rows and leaves the query on that row.
    void setMark(int row, int value) {
        const int field = fields_[ReportColumns::Mark];
        // In single selection the mark column is bound to no field (-1), so nothing is edited.
        if (field < 0 || row < 0 || row >= int(rows_.size()))
            return;
        db::Query& q = query();
        {
            // Moving and posting can signal a move of the query; with the flag set the grid does
            // not follow it. The rollback restores the flag even when the edit throws, and then
            // the copied row below stays as it was.
            const QScopedValueRollback<bool> quiet(ownMove_, true);
            moveTo(row);
            q.edit();
            q.field(field).setAsInteger(value);
            q.post();
        }
        // Read back from the query after the post, so the copy holds what the field made of the
        // value and not just the number passed in.
        rows_[std::size_t(row)].values[field] = q.field(field).value();
        rows_[std::size_t(row)].texts[field] = q.field(field).displayText();
        emit dataChanged(index(row, 0), index(row, ReportColumns::Count - 1));
    }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(rows_.size()); }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : ReportColumns::Count;
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override {
        Qt::ItemFlags flags = QAbstractTableModel::flags(index);
        // Makes the view's delegate draw a check box and send its clicks to setData.
        if (index.column() == ReportColumns::Mark)
            flags |= Qt::ItemIsUserCheckable;
        return flags;
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= int(rows_.size()))
            return {};
        const int field = fields_[std::size_t(index.column())];
        switch (role) {
        case Qt::DisplayRole:
            // Until the new statement's columns are applied, the binding may name fields it lacks.
            return index.column() == ReportColumns::Mark ? QVariant()
                                                         : QVariant(rows_[std::size_t(index.row())].texts.value(field));
        case ValueRole:
            return valueAt(index.row(), index.column());
        case Qt::CheckStateRole:
            if (index.column() != ReportColumns::Mark)
                return {};
            // Only the value 1 shows as ticked; any other number looks like 0.
            return mark(index.row()) == 1 ? Qt::Checked : Qt::Unchecked;
        case Qt::ForegroundRole:
            return inactive(index.row()) ? QColor(255, 0, 0) : QColor(0, 0, 0);
        case Qt::TextAlignmentRole:
            return index.column() == ReportColumns::Mark ? int(Qt::AlignCenter) : int(Qt::AlignLeft | Qt::AlignVCenter);
        default:
            return {};
        }
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        if (role != Qt::CheckStateRole || index.column() != ReportColumns::Mark)
            return false;
        // Becomes true only once setMark has returned, so an edit that throws is not reported to
        // the view as done.
        bool done = false;
        ui::guarded([&] {
            setMark(index.row(), value.toInt() == Qt::Checked ? 1 : 0);
            done = true;
        });
        return done;
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || section < 0 || section >= ReportColumns::Count)
            return QAbstractTableModel::headerData(section, orientation, role);
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
        if (role != Qt::DisplayRole)
            return {};
        const int field = fields_[std::size_t(section)];
        const db::Query& q = query();
        // The titles come from the live query, not from the copied rows. Between the opening of a
        // new statement and applyColumns the old plan may point past its last field, hence the
        // check against fieldCount.
        if (section == ReportColumns::Mark || field < 0 || !q.active() || field >= q.fieldCount())
            return QString();
        return q.field(field).displayName();
    }

private:
    struct Row {
        QStringList texts;
        QVariantList values;
    };

    const QVariant& valueAt(int row, int column) const {
        // A shared null value, so that a reference can be returned for a missing field too.
        // References into rows_ last only until the next reload; row itself must be in range.
        static const QVariant none;
        const int field = fields_[std::size_t(column)];
        const Row& values = rows_[std::size_t(row)];
        return field < 0 || field >= values.values.size() ? none : values.values[field];
    }

    bool inactive(int row) const {
        const int field = fields_[ReportColumns::Flag];
        const Row& values = rows_[std::size_t(row)];
        // A field out of range reads as an empty text, which is not "1", so with the red option on
        // such a row is drawn as inactive.
        return inactiveInRed_ && values.texts.value(field) != QLatin1String("1");
    }

    void reload() {
        // The reset begins before the rows are cleared and ends on every path; errors while
        // reading are handled inside guarded, so views are not left in a half-finished reset.
        beginResetModel();
        rows_.clear();
        db::Query& q = query();
        if (q.active() && !q.isEmpty()) {
            // The walk visits every row and the grid must not follow it. The flag drops at the end
            // of this block, before endResetModel, because the modelReset handler calls
            // followQuery, which does nothing while the flag is set.
            const QScopedValueRollback<bool> quiet(ownMove_, true);
            ui::guarded([&] {
                for (q.first(); !q.eof(); q.next()) {
                    Row row;
                    for (int field = 0; field < q.fieldCount(); ++field) {
                        row.texts << q.field(field).displayText();
                        row.values << q.field(field).value();
                    }
                    rows_.push_back(std::move(row));
                }
                q.first();
            });
        }
        endResetModel();
    }

    db::DataSource* source_;
    // Field index per grid column, taken from the plan; all zero until setColumns is first called.
    std::array<int, ReportColumns::Count> fields_{};
    bool inactiveInRed_ = false;
    bool ownMove_ = false;
    // In the query's order, whatever the grid's sort; index i is the query's row i.
    std::vector<Row> rows_;
};

// The model and the proxy are children of the grid, which deletes them with itself.
ReportGrid::ReportGrid(db::DataSource* source, QWidget* parent)
    : QTableView(parent), rows_(new MarkedRows(source, this)), order_(new QSortFilterProxyModel(this)) {
    order_->setSourceModel(rows_);
    // Sorting by raw values puts 9 before 10, where the display texts would put "10" first.
    order_->setSortRole(ValueRole);
    setModel(order_);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Ticking still works, because the delegate toggles a check box without opening an editor.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);
    QPalette colours = palette();
    // Set for both groups so that the current row keeps its colours when the window is not the
    // active one.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        colours.setColor(group, QPalette::Highlight, QColor(10, 36, 106));
        colours.setColor(group, QPalette::HighlightedText, Qt::white);
    }
    setPalette(colours);
    QHeaderView* titles = horizontalHeader();
    // Has to come before sorting is enabled, as setSortingEnabled sorts at once by the current
    // indicator; section -1 means no sort column and keeps the statement's order.
    titles->setSortIndicator(-1, Qt::AscendingOrder);
    setSortingEnabled(true);
    verticalHeader()->hide();
    ui::connectGuarded(source, &db::DataSource::moved, this, &ReportGrid::followQuery);
    // A reset drops the view's current row and may change the contents, so both are set up again.
    // Connecting after setSourceModel lets the proxy handle the reset first, and followQuery needs
    // its fresh mapping.
    connect(rows_, &QAbstractItemModel::modelReset, this, [this] {
        followQuery();
        sizeColumns();
    });
}

void ReportGrid::applyColumns(const ReportColumns& plan, bool inactiveInRed) {
    // The reset inside this call already runs sizeColumns, but with the old hidden columns and the
    // old fit, so it is called again at the end.
    rows_->setColumns(plan, inactiveInRed);
    for (int column = 0; column < ReportColumns::Count; ++column)
        setColumnHidden(column, !plan.visible[std::size_t(column)]);
    fitToContents_ = plan.fitToContents;
    sizeColumns();
}

void ReportGrid::clearSort() {
    // With sorting enabled the view follows the indicator, so -1 also undoes the proxy's sort.
    horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
}

void ReportGrid::remark(const std::function<int(int)>& mark) {
    if (rows_->rowCount() == 0)
        return;
    // Saved first, because setMark leaves the query on each row it edits.
    const int back = rows_->queryRow();
    for (int shown = 0; shown < order_->rowCount(); ++shown) {
        // The loop counts rows as shown; setMark wants the source row, hence the mapping.
        const int row = order_->mapToSource(order_->index(shown, 0)).row();
        rows_->setMark(row, mark(rows_->mark(row)));
    }
    rows_->moveTo(back);
    // Called explicitly because moveTo does nothing when the last row marked is already the saved
    // one, and then no signal would bring the grid along.
    followQuery();
}

void ReportGrid::markCurrent(int value) {
    // With no current row queryRow gives -1, which setMark ignores.
    rows_->setMark(rows_->queryRow(), value);
}

void ReportGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    // Passes the user's row change on to the query, with the view's row mapped back to the source
    // row. While the model moves the query itself, the change is not sent back.
    if (current.isValid() && !rows_->ownMove())
        ui::guarded([&] { rows_->moveTo(order_->mapToSource(current).row()); });
}

void ReportGrid::followQuery() {
    if (rows_->ownMove())
        return;
    const int row = rows_->queryRow();
    if (row < 0 || row >= rows_->rowCount())
        return;
    // Keeps the column the user is in; with no current index the column is -1 and 0 is used.
    const QModelIndex target = order_->mapFromSource(rows_->index(row, qMax(0, currentIndex().column())));
    // Set only when the row differs, so moving sideways within a row is not disturbed and the two
    // directions do not call each other without end.
    if (target.isValid() && target.row() != currentIndex().row())
        selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void ReportGrid::sizeColumns() {
    QHeaderView* titles = horizontalHeader();
    // Sets the mode of all sections, so it must come before the mark column is fixed, or it would
    // undo that.
    titles->setSectionResizeMode(fitToContents_ ? QHeaderView::Interactive : QHeaderView::Stretch);
    titles->setSectionResizeMode(ReportColumns::Mark, QHeaderView::Fixed);
    titles->resizeSection(ReportColumns::Mark, MarkWidth);
    // In Stretch mode the header shares out the width itself; only Interactive sections take a
    // width from their contents, which the user can then drag.
    if (fitToContents_)
        for (int column = 1; column < ReportColumns::Count; ++column)
            if (!isColumnHidden(column))
                resizeColumnToContents(column);
}

} // namespace lookup
