#pragma once
// Where a statement compares a column with a lone value, so that a target can convert one side as
// Oracle converts it implicitly (text read as a number, a literal read as a date).

#include "db/oracle/SqlPieces.h"

#include <functional>

namespace db::oracle {

// Calls found(value, first, last) for each simple column first..last (name or qualifier.name) that
// the statement sets against a lone value at `value` that isValue accepts: either side of =, <>,
// <, >, <=, >=, and with listsAndRanges also an IN list of such values only, given by its first
// item, and the lower bound of BETWEEN, for a rewrite that converts the column rather than the
// value: the column is then compared in that one value's type. A column or value that is part of
// a larger operand is left out, and so are the assignments of UPDATE ... SET.
void forEachComparedColumn(const SqlPieces& pieces, const std::function<bool(int k)>& isValue, bool listsAndRanges,
                           const std::function<void(int value, int first, int last)>& found);

} // namespace db::oracle
