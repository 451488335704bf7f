#pragma once
// SQLite's failures in Oracle's words, so callers and users see the errors the host expects.

#include "db/DatabaseError.h"

struct sqlite3;

namespace db::embedded {

DatabaseError sqliteError(sqlite3* db);

} // namespace db::embedded
