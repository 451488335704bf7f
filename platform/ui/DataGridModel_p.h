#pragma once
// The table model behind DataGrid. Rows are taken from the query only as far as the view asks for
// them (canFetchMore/fetchMore). Reading a row that is not the current one steps the query's cursor
// there and back; those moves are the model's own and are not mistaken for the user's.

#include "db/DataSource.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <QStringList>

#include <map>

namespace db {
class Query;
}

namespace ui {

class DataGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int FetchBatch = 256;

    explicit DataGridModel(QObject* parent);

    db::DataSource* dataSource() const { return source_; }
    void setDataSource(db::DataSource* source);
    db::Query* query() const;

    // The query's current row; -1 when it has none.
    int currentRow() const;
    // Moves the query to a row the model has shown.
    void moveTo(int row);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

signals:
    // The query moved by itself (not for a read of the model).
    void cursorMoved();
    // The query was opened again and its first rows are read.
    void reloaded();

private:
    void reload();
    void queryMoved();
    void currentRowEdited();
    void noteRow(int row);
    const QStringList& rowTexts(int row) const;
    QStringList readCurrentRow() const;

    QPointer<db::DataSource> source_;
    int columns_ = 0;
    int known_ = 0;   // rows the view may show
    int reached_ = 0; // rows the query has fetched as far as the model knows
    bool exhausted_ = true;
    bool ownMove_ = false;
    int indicatorRow_ = -1;
    mutable std::map<int, QStringList> cache_;
};

} // namespace ui
