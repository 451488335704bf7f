#pragma once
// The pipeline over a data source: walks the query linked to it, which its owner has opened.
// The report never opens or closes the query; it leaves the cursor where the walk ended.

#include "report/DataPipeline.h"

#include "db/Field.h"

#include <QPointer>

namespace db {
class DataSource;
class Query;
} // namespace db

namespace report {

class QueryPipeline : public DataPipeline {
public:
    explicit QueryPipeline(db::DataSource* source = nullptr);

    db::DataSource* dataSource() const { return source_; }
    void setDataSource(db::DataSource* source) { source_ = source; }

    // Fails when no open query is linked: an unopened query is the caller's mistake, not an empty report.
    void first() override;
    void next() override;
    bool eof() const override;
    QVariant value(const QString& field) const override;
    QString displayText(const QString& field) const override;
    void read(const QStringList& names, std::vector<QVariant>& values, std::vector<QString>& texts) const override;

private:
    db::Query& query() const;

    QPointer<db::DataSource> source_;
    // The fields of the current walk, found by name at its first record.
    mutable QStringList foundNames_;
    mutable std::vector<db::Field> found_;
};

} // namespace report
