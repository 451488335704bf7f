#pragma once
// Writes generated demo rows into the database through the embedded server's bulk loader: one
// table loader per table, bound with the values in their stored form and run for every row inside
// the caller's transaction.

#include "hostdb/DemoTables.h"

#include <array>
#include <memory>

namespace db::embedded {
class DatabaseAdmin;
class TableLoader;
} // namespace db::embedded

namespace hostdb {

class DemoWriter : public DemoTableSink {
public:
    explicit DemoWriter(db::embedded::DatabaseAdmin& admin);
    ~DemoWriter() override;

protected:
    void write(DemoTable table, const std::vector<DemoValue>& values) override;

private:
    std::array<std::unique_ptr<db::embedded::TableLoader>, kDemoTableCount> m_loaders;
};

} // namespace hostdb
