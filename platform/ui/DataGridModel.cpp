/*
 * Presents a forward-fetched query as a table that grows as the view scrolls. The data source's
 * signals drive it: opening, closing or changing the query rebuilds everything, a cursor move
 * updates the marker and may add rows, and an edit refreshes one row. Cell texts are read through
 * the query's single cursor and cached by row. While the model borrows that cursor, ownMove_ makes
 * queryMoved ignore the resulting signals. Outside a fetch, reached_ and known_ are equal; during
 * one, reached_ runs ahead until the view is told.
 */
#include "ui/DataGridModel_p.h"

#include "db/DataSource.h"
#include "db/Query.h"
#include "ui/Guard.h"

namespace ui {

namespace {

constexpr size_t CachedRows = 2048;

// Steps the query to another row and back again, so a read for the screen leaves the cursor where
// the user put it.
class ReadAway {
public:
    ReadAway(db::Query& query, bool& ownMove) : query_(query), ownMove_(ownMove), back_(query.getBookmark()) {
        ownMove_ = true;
    }
    // Going back is a move of the model too, so the flag is cleared only afterwards. Exceptions
    // are swallowed because one leaving a destructor would end the program. Two of these must not
    // overlap on one flag, since the first to finish clears it.
    ~ReadAway() {
        try {
            query_.gotoBookmark(back_);
        } catch (...) {
        }
        ownMove_ = false;
    }
    void go(int row) { query_.gotoBookmark(db::Bookmark{row, back_.cursor}); }

private:
    db::Query& query_;
    bool& ownMove_;
    db::Bookmark back_;
};

} // namespace

DataGridModel::DataGridModel(QObject* parent) : QAbstractTableModel(parent) {}

void DataGridModel::setDataSource(db::DataSource* source) {
    if (source_ == source)
        return;
    if (source_)
        source_->disconnect(this);
    source_ = source;
    if (source) {
        connect(source, &db::DataSource::opened, this, &DataGridModel::reload);
        connect(source, &db::DataSource::closed, this, &DataGridModel::reload);
        connect(source, &db::DataSource::queryChanged, this, &DataGridModel::reload);
        connect(source, &db::DataSource::moved, this, &DataGridModel::queryMoved);
        connect(source, &db::DataSource::dataChanged, this, &DataGridModel::currentRowEdited);
    }
    reload();
}

db::Query* DataGridModel::query() const {
    return source_ ? source_->query() : nullptr;
}

int DataGridModel::currentRow() const {
    db::Query* q = query();
    if (!q || !q->active() || q->isEmpty())
        return -1;
    return q->getBookmark().row;
}

void DataGridModel::reload() {
    beginResetModel();
    cache_.clear();
    db::Query* q = query();
    const bool open = q && q->active();
    columns_ = open ? q->fieldCount() : 0;
    // Rows up to the cursor count as fetched: a query standing on row 5 starts with 6 rows, and
    // the first batch continues from there.
    reached_ = open && !q->isEmpty() ? q->getBookmark().row + 1 : 0;
    known_ = reached_;
    exhausted_ = !open || q->isEmpty() || q->eof();
    indicatorRow_ = currentRow();
    endResetModel();
    if (canFetchMore({}))
        fetchMore({});
    emit reloaded();
    emit cursorMoved();
}

// Takes in a row the query reached without fetchMore. With 257 rows known, a jump to row 999
// inserts rows 257 to 999 at once, keeping the row numbers without gaps.
void DataGridModel::noteRow(int row) {
    db::Query* q = query();
    if (q && q->eof())
        exhausted_ = true;
    if (row < 0)
        return;
    reached_ = qMax(reached_, row + 1);
    if (row >= known_) {
        beginInsertRows({}, known_, row);
        known_ = row + 1;
        endInsertRows();
    }
}

void DataGridModel::queryMoved() {
    if (ownMove_)
        return;
    const int row = currentRow();
    // The row must exist in the model before its header is announced and before cursorMoved,
    // because the grid ignores a row beyond rowCount.
    noteRow(row);
    const int previous = indicatorRow_;
    indicatorRow_ = row;
    if (previous >= 0 && previous < known_)
        emit headerDataChanged(Qt::Vertical, previous, previous);
    if (row >= 0)
        emit headerDataChanged(Qt::Vertical, row, row);
    emit cursorMoved();
}

void DataGridModel::currentRowEdited() {
    const int row = currentRow();
    // The cached texts go first, or the view would repaint the row with its old values.
    cache_.erase(row);
    if (row >= 0 && row < known_)
        emit dataChanged(index(row, 0), index(row, columns_ - 1));
}

void DataGridModel::moveTo(int row) {
    db::Query* q = query();
    if (!q || !q->active() || row < 0 || row >= reached_)
        return;
    q->gotoBookmark(db::Bookmark{row, q->getBookmark().cursor});
}

int DataGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : known_;
}

int DataGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : columns_;
}

bool DataGridModel::canFetchMore(const QModelIndex& parent) const {
    db::Query* q = query();
    // Moving the cursor would post a row being edited.
    return !parent.isValid() && q && q->active() && !exhausted_ && !q->editing();
}

void DataGridModel::fetchMore(const QModelIndex& parent) {
    if (!canFetchMore(parent))
        return;
    db::Query& q = *query();
    // Starts on the last row reached and steps on. With 300 rows and one reached, the first batch
    // ends at 257; the second adds 43, and its next step meets the end and sets exhausted_.
    guarded([&] {
        ReadAway away(q, ownMove_);
        away.go(reached_ - 1);
        for (int fetched = 0; fetched < FetchBatch; ++fetched) {
            q.next();
            if (q.eof()) {
                exhausted_ = true;
                break;
            }
            ++reached_;
        }
    });
    // Runs even when the guard caught an error, so rows counted before it are still shown. By now
    // the cursor is back and ownMove_ is clear, so the view may read rows while handling the
    // insertion.
    if (reached_ > known_) {
        beginInsertRows({}, known_, reached_ - 1);
        known_ = reached_;
        endInsertRows();
    }
}

QStringList DataGridModel::readCurrentRow() const {
    db::Query& q = *query();
    QStringList texts;
    texts.reserve(columns_);
    for (int column = 0; column < columns_; ++column)
        texts << q.field(column).displayText();
    return texts;
}

// The returned reference points into the cache and holds only until that entry is erased or the
// cache is cleared.
const QStringList& DataGridModel::rowTexts(int row) const {
    static const QStringList none;
    const auto cached = cache_.find(row);
    if (cached != cache_.end())
        return cached->second;
    db::Query* q = query();
    if (!q || !q->active())
        return none;
    // The whole cache is dropped when full, which costs no more than rereading the rows on screen.
    if (cache_.size() >= CachedRows)
        cache_.clear();
    // The current row needs no cursor move, so it can be read even during an edit.
    if (row == currentRow())
        return cache_[row] = readCurrentRow();
    // Leaving the row would post the edit, so uncached rows stay blank for now; the blank is not
    // cached, and a later request reads them.
    if (q->editing())
        return none;
    QStringList texts;
    try {
        ReadAway away(*q, const_cast<bool&>(ownMove_));
        away.go(row);
        texts = readCurrentRow();
    } catch (const std::exception&) {
        // Rows already fetched are read from memory; a failure here has nothing to show.
        return none;
    }
    return cache_[row] = texts;
}

QVariant DataGridModel::data(const QModelIndex& index, int role) const {
    // A reload without an active query sets both counts to 0, so this test also keeps the field
    // lookup below from running then.
    if (!index.isValid() || index.row() >= known_ || index.column() >= columns_)
        return {};
    // value() gives an empty text when rowTexts returned the empty list.
    if (role == Qt::DisplayRole)
        return rowTexts(index.row()).value(index.column());
    if (role == Qt::TextAlignmentRole) {
        const db::FieldType type = query()->field(index.column()).dataType();
        const bool number = type == db::FieldType::Integer || type == db::FieldType::Float;
        return int((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    }
    return {};
}

QVariant DataGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // Other rows get an empty text, as the base class would number them.
    if (orientation == Qt::Vertical)
        return section == indicatorRow_ ? QStringLiteral("\u25B6") : QString();
    if (section < 0 || section >= columns_)
        return {};
    return query()->field(section).displayName();
}

} // namespace ui
