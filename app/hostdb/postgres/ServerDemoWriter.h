#pragma once
// Writes generated demo rows into a server database with COPY: each table's rows gather in COPY's
// text format and go to the server in large batches, which loads a million boxes in seconds where
// a prepared INSERT per row would take minutes. The tables have no foreign keys, so batches of
// different tables may arrive in any order.

#include "hostdb/DemoTables.h"

#include <QByteArray>

#include <array>

namespace hostdb::server {

class ServerConnection;

class ServerDemoWriter : public DemoTableSink {
public:
    explicit ServerDemoWriter(ServerConnection& connection);

    // Sends what is still gathered. Rows added after the last call are not written.
    void finish();

protected:
    void write(DemoTable table, const std::vector<DemoValue>& values) override;

private:
    void flush(int table);

    ServerConnection& m_connection;
    std::array<QByteArray, kDemoTableCount> m_pending;
};

} // namespace hostdb::server
