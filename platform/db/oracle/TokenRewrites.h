#pragma once
// The rewrites of single tokens that every target makes alike.

#include "db/oracle/OracleTranslator.h"
#include "db/oracle/SqlPieces.h"

#include <initializer_list>

namespace db::oracle {

// Numbers a parameter as parameterPrefix + its slot, refuses a literal colon and reads Oracle's
// empty string as NULL. Returns false for a token of any other kind, which it leaves alone.
bool rewriteParameterOrLiteral(SqlPieces& pieces, int k, const Translation& t, const char* parameterPrefix);

// Refuses the word at k when it starts an Oracle construct no target translates (ROWNUM, a
// hierarchical query, a sequence, ...) or is one of the words the target adds.
void refuseUntranslatable(const SqlPieces& pieces, int k, std::initializer_list<const char*> alsoRefused = {});

// Oracle's NUMBER division is exact, where the engines divide an integer by an integer as integers.
// Returns whether the token at k was the division.
bool rewriteDivision(SqlPieces& pieces, int k);

// Oracle's DELETE may leave out FROM; the engines need it.
void addDeleteFrom(SqlPieces& pieces);

} // namespace db::oracle
