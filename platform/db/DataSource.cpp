/*
 * Forwards the linked query's signals as its own, so a view connected here keeps its connections
 * across a swap.
 */
#include "db/DataSource.h"

#include "db/Query.h"

namespace db {

DataSource::DataSource(QObject* owner) : QObject(owner) {}

void DataSource::setQuery(Query* query) {
    if (query == query_)
        return;
    // Otherwise the previous query, if still alive, would go on signalling the views.
    if (query_)
        disconnect(query_, nullptr, this, nullptr);
    query_ = query;
    if (query) {
        connect(query, &Query::opened, this, &DataSource::opened);
        connect(query, &Query::closed, this, &DataSource::closed);
        connect(query, &Query::moved, this, &DataSource::moved);
        connect(query, &Query::dataChanged, this, &DataSource::dataChanged);
    }
    emit queryChanged();
}

} // namespace db
