#pragma once
// The default database driver: an embedded SQLite database file that runs the host's Oracle
// statements unchanged. Connection parameters: "SERVER NAME" (path of the database file),
// "USER NAME" and "PASSWORD"; every other key is a driver setting received and ignored.

namespace db::embedded {

// Registers the driver under the name "ORACLE". Calling it again has no further effect.
void installDriver();

} // namespace db::embedded
