#pragma once
// Creates the host's database on a PostgreSQL server: the database itself, the owner, the role
// ORVEX_USER and on request the demo users (server roles, shared by every database of the server),
// the schemas, tables, indexes and statistics, the server packages, the error wording, and on
// request the demo data, the same rows as a database file made with the same options.
//
// settings.path is the connection string of a superuser; the database it names must not exist yet.
// Passwords reach the server only as SCRAM verifiers (users) or bound parameters (the role's hash).

#include "hostdb/HostDatabase.h"

namespace hostdb::server {

// A failed creation drops the database it created; roles it created or changed stay.
DemoCounts createServerHostDatabase(const HostDatabaseSettings& settings);

// Brings an existing plant database (named by a superuser's connection string) to what a new one
// is created with for the report's plans (sql/plan.sql, sql/settings.sql), keeping what is there,
// and refreshes the planner's statistics.
void upgradeServerHostDatabase(const QString& connection);

} // namespace hostdb::server
