#include "report/QueryPipeline.h"

#include "db/DataSource.h"
#include "db/Query.h"

#include <stdexcept>

namespace report {

QueryPipeline::QueryPipeline(db::DataSource* source) : source_(source) {}

db::Query& QueryPipeline::query() const {
    db::Query* query = source_ ? source_->query() : nullptr;
    if (!query || !query->active())
        throw std::runtime_error("The report's data source has no open query");
    return *query;
}

void QueryPipeline::first() {
    query().first();
    // The query may have been opened again since the last walk, with other columns.
    foundNames_.clear();
    found_.clear();
}

void QueryPipeline::next() {
    query().next();
}

bool QueryPipeline::eof() const {
    return query().eof();
}

QVariant QueryPipeline::value(const QString& field) const {
    return query().fieldByName(field).value();
}

QString QueryPipeline::displayText(const QString& field) const {
    return query().fieldByName(field).displayText();
}

void QueryPipeline::read(const QStringList& names, std::vector<QVariant>& values, std::vector<QString>& texts) const {
    db::Query& rows = query();
    // Comparing with the list found last is immediate while the caller passes the same list.
    if (names != foundNames_) {
        found_.clear();
        for (const QString& name : names)
            found_.push_back(rows.fieldByName(name));
        foundNames_ = names;
    }
    for (std::size_t i = 0; i < values.size(); ++i) {
        values[i] = found_[i].value();
        texts[i] = found_[i].displayText();
    }
}

} // namespace report
