#include "report/QueryPipeline.h"

#include "db/DataSource.h"
#include "db/Query.h"

#include <stdexcept>

namespace report {

QueryPipeline::QueryPipeline(db::DataSource* source) : source_(source) {}

db::Query& QueryPipeline::query() const
{
    db::Query* query = source_ ? source_->query() : nullptr;
    if (!query || !query->active())
        throw std::runtime_error("The report's data source has no open query");
    return *query;
}

void QueryPipeline::first()
{
    query().first();
}

void QueryPipeline::next()
{
    query().next();
}

bool QueryPipeline::eof() const
{
    return query().eof();
}

QVariant QueryPipeline::value(const QString& field) const
{
    return query().fieldByName(field).value();
}

QString QueryPipeline::displayText(const QString& field) const
{
    return query().fieldByName(field).displayText();
}

} // namespace report
