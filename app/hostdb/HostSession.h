#pragma once
// What the host does after its login so that the report module can adopt the session: it leaves
// its connection parameters as "*BDE*" rows in orvex.orvex_session, rows that only this session
// sees and that the module reads and deletes.

#include <QString>

namespace hostdb {

// Replaces the session's "*BDE*" rows with the parameter lines of the database registered under
// databaseAlias (server name, user name, driver settings, in their order) followed by "LANGUAGE".
// A password never leaves the host: lines whose name contains PASSWORD are not written.
void writeHostSessionParameters(const QString& databaseAlias, int language);

} // namespace hostdb
