#pragma once
// Links one query to the views that show it (grids, lookup boxes, report pipelines). Views listen
// here rather than to the query, so the query behind a view can be swapped without rewiring it.

#include <QObject>
#include <QPointer>

namespace db {

class Query;

class DataSource : public QObject {
    Q_OBJECT

public:
    explicit DataSource(QObject* owner = nullptr);

    Query* query() const { return query_; }
    // Null unlinks. The data source forgets a query that is destroyed.
    void setQuery(Query* query);

signals:
    void opened();
    void closed();
    // The query's cursor moved.
    void moved();
    // Values of the current row changed.
    void dataChanged();
    // A different query (or none) is linked now.
    void queryChanged();

private:
    QPointer<Query> query_;
};

} // namespace db
