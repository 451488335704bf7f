#pragma once
// A call of a server routine, named OWNER.NAME or OWNER.PACKAGE.NAME as Oracle names it, written
// as the target's catalog calls it; Oracle calls a routine without arguments without parentheses.

#include "db/oracle/OracleTranslator.h"
#include "db/oracle/SqlPieces.h"

namespace db::oracle {

// Rewrites the routine named at k; returns the index of the name's last piece, or -1 when no
// routine of the catalog is named there.
int rewriteRoutineCall(SqlPieces& pieces, int k, TranslationCatalog& catalog);

} // namespace db::oracle
