/*
 * Copies chosen fields of a query into display texts and serves a view from that copy. Signals of
 * the data source lead to reload, which walks the query and replaces rows_ inside a model reset.
 * The methods the view calls read rows_ and columns_ only, so painting never moves the query's
 * cursor.
 */
#include "errors/FieldColumnsModel.h"

#include "db/DataSource.h"
#include "db/Query.h"

FieldColumnsModel::FieldColumnsModel(std::vector<FieldColumn> columns, QObject* parent)
    : QAbstractTableModel(parent), columns_(std::move(columns)) {}

void FieldColumnsModel::setDataSource(db::DataSource* source) {
    // The former source is disconnected first, or its signals would go on triggering reloads. A
    // null source is allowed and empties the table through the reload below.
    if (source_)
        source_->disconnect(this);
    source_ = source;
    if (source) {
        connect(source, &db::DataSource::opened, this, &FieldColumnsModel::reload);
        connect(source, &db::DataSource::closed, this, &FieldColumnsModel::reload);
        connect(source, &db::DataSource::queryChanged, this, &FieldColumnsModel::reload);
    }
    reload();
}

void FieldColumnsModel::reload() {
    std::vector<QStringList> rows;
    db::Query* query = source_ ? source_->query() : nullptr;
    // With no source, no query or a closed one, rows stays empty, which is how closing the query
    // clears the view.
    if (query && query->active()) {
        std::vector<db::Field> fields;
        for (const FieldColumn& column : columns_)
            fields.push_back(query->fieldByName(column.field));
        // Readers of the query (the report) walk it from the first row again; the cursor goes back there.
        for (query->first(); !query->eof(); query->next()) {
            QStringList texts;
            for (const db::Field& field : fields)
                texts << field.displayText();
            rows.push_back(texts);
        }
        query->first();
    }
    // Swapped in only once read, so a failing read leaves the view consistent.
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

int FieldColumnsModel::rowCount(const QModelIndex& parent) const {
    // A table has no child rows, so a valid parent must give 0.
    return parent.isValid() ? 0 : int(rows_.size());
}

int FieldColumnsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant FieldColumnsModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    // The row must lie within rows_, as it does for indexes made by this model since its last
    // reset; a column past the end gives an empty text.
    return rows_[std::size_t(index.row())].value(index.column());
}

QVariant FieldColumnsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return columns_[std::size_t(section)].title;
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    return {};
}
