#pragma once
// Writes generated demo rows into the database through the embedded server's bulk loader: one
// prepared Oracle INSERT per table, bound and run for every row inside the loader's transaction.

#include "hostdb/DemoTables.h"

#include "db/Driver.h"

#include <array>
#include <memory>

namespace db::embedded {
class DatabaseAdmin;
}

namespace hostdb {

class DemoWriter : public DemoTableSink {
public:
    explicit DemoWriter(db::embedded::DatabaseAdmin& admin);

protected:
    void write(DemoTable table, const QVariantList& values) override;

private:
    std::array<std::unique_ptr<db::DriverStatement>, kDemoTableCount> m_inserts;
};

} // namespace hostdb
