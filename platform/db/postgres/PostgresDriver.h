#pragma once
// The PostgreSQL server driver. It serves, under the driver name "ORACLE", every database whose
// service name ("SERVER NAME") is a postgresql:// URI or a libpq key=value string; file databases
// keep going to the embedded driver. "USER NAME" and "PASSWORD" log on; without them the string,
// PGPASSFILE or libpq's environment do. TLS follows the string's sslmode.

#include <QString>

namespace db::postgres {

// A PostgreSQL connection string rather than the path of a database file.
bool isServiceName(const QString& serviceName);

// Registers the driver. Calling it again has no further effect.
void installDriver();

} // namespace db::postgres
