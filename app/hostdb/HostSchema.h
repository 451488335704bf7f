#pragma once
// The host's database objects that the report module reads and writes, as the Oracle DDL the host
// runs on its own server. The embedded driver translates it like any other statement.

#include <QStringList>

#include <vector>

namespace hostdb {

struct HostSchemaOwner {
    QString name;
    // Rows private to each session (the host's temporary tables), or shared and kept.
    bool privateRows = false;
};

// Schemas that own the host's tables. Statements on them need the role ORVEX_USER, as on the
// host's server.
std::vector<HostSchemaOwner> hostSchemas();

// CREATE [GLOBAL TEMPORARY] TABLE / CREATE INDEX statements, in an order that respects every reference.
QStringList hostSchemaStatements();

} // namespace hostdb
