#pragma once
// Oracle's ORDERED hint: the tables of the FROM list join in the order written. SQLite plans a
// comma list as it likes, once per statement text and without the parameters' values, so a plan
// that suits a wide range of a parameter may suit a narrow one badly; it never reorders the tables
// of a CROSS JOIN, which is what the hint's commas become.

#include "db/oracle/SqlPieces.h"

namespace db::oracle {

// Writes the top-level commas of the level's FROM list as CROSS JOINs when the level carries the
// hint. Runs before rewriteOuterJoins, which keeps the same order for the tables it rewrites.
void keepJoinOrder(SqlPieces& pieces, const QueryLevel& level);

// How the tables of a level's FROM list are separated in the text written for SQLite.
QString tableSeparator(const QueryLevel& level);

} // namespace db::oracle
