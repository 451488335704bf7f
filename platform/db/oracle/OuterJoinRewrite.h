#pragma once
// Oracle's (+) outer-join marker in a comma join, rewritten into LEFT JOINs.

#include "db/oracle/SqlPieces.h"

namespace db::oracle {

// Rewrites the FROM and WHERE clauses of one query level when its WHERE clause carries (+) markers.
// Unmarked tables stay a comma join in their order; each outer-joined table follows as
// "LEFT JOIN t ON ..." after every table its conditions name, because SQLite lets an ON clause see
// only the tables on its left. What Oracle rejects fails with Oracle's error.
void rewriteOuterJoins(SqlPieces& pieces, const QueryLevel& level);

} // namespace db::oracle
