#pragma once
// Oracle's (+) outer-join marker in a comma join, rewritten into LEFT JOINs.

#include "db/oracle/SqlPieces.h"

namespace db::oracle {

// Where "LEFT JOIN t ON ..." goes. SQLite reads a comma list as joins from left to right, so its
// ON clause sees every table on its left: the joins follow the whole list, which keeps its order.
// An engine that follows the standard binds JOIN tighter than a comma, so that an ON clause sees
// only the tables of its own list item: there each join follows the table its conditions name.
enum class OuterJoinPlacement { AfterAllTables, NextToItsTables };

// Rewrites the FROM and WHERE clauses of one query level when its WHERE clause carries (+) markers.
// Unmarked tables stay a comma list in their order; each outer-joined table becomes a LEFT JOIN
// placed after every table its conditions name. What Oracle rejects fails with Oracle's error.
void rewriteOuterJoins(SqlPieces& pieces, const QueryLevel& level, OuterJoinPlacement placement);

} // namespace db::oracle
