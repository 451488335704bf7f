/*
 * Passes demo rows to the embedded server's table loaders. The constructor obtains one loader per
 * table with its columns in demoTableColumns() order, so a value's index in write() is also its
 * bind index. Each row is bound column by column, nulls included, and then inserted.
 */
#include "hostdb/DemoWriter.h"

#include "db/embedded/DatabaseAdmin.h"
#include "db/embedded/TableLoader.h"

namespace hostdb {

DemoWriter::DemoWriter(db::embedded::DatabaseAdmin& admin) {
    for (int table = 0; table < kDemoTableCount; ++table)
        m_loaders[table] = admin.loader(demoTableName(DemoTable(table)), demoTableColumns(DemoTable(table)));
}

// Defined here because destroying the unique_ptr members needs the complete TableLoader, which the
// header only declares.
DemoWriter::~DemoWriter() = default;

void DemoWriter::write(DemoTable table, const std::vector<DemoValue>& values) {
    db::embedded::TableLoader& loader = *m_loaders[table];
    for (int column = 0; column < int(values.size()); ++column) {
        const DemoValue& value = values[size_t(column)];
        switch (value.kind) {
        case DemoValue::Kind::Null:
            loader.bindNull(column);
            break;
        case DemoValue::Kind::Integer:
            loader.bindInteger(column, value.integer);
            break;
        case DemoValue::Kind::Real:
            loader.bindReal(column, value.real);
            break;
        case DemoValue::Kind::Text:
            loader.bindText(column, value.data);
            break;
        case DemoValue::Kind::Bytes:
            loader.bindBytes(column, value.data);
            break;
        }
    }
    loader.insert();
}

} // namespace hostdb
