#pragma once
// The rows of a short listing for a table view: chosen fields of the query behind a data source,
// each under its own title, every row read as soon as the query opens. Meant for listings of a few
// hundred rows at most, where the view needs the row count at once (a footer total); the data-aware
// grid reads large results lazily instead.

#include "db/DataSource.h"
#include "db/Query.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <QStringList>

#include <vector>

struct FieldColumn {
    QString title;
    QString field;
    int width = 0; // 0: the rest of the view's width
};

class FieldColumnsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    FieldColumnsModel(std::vector<FieldColumn> columns, QObject* parent = nullptr);

    const std::vector<FieldColumn>& columns() const { return columns_; }
    // Reads the query's rows again whenever it opens, closes or is swapped.
    void setDataSource(db::DataSource* source);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    void reload();

    std::vector<FieldColumn> columns_;
    QPointer<db::DataSource> source_;
    std::vector<QStringList> rows_;
};
