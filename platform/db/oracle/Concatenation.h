#pragma once
// Oracle's || ignores NULL operands, where SQL engines that follow the standard yield NULL. Each
// chain a || b || c becomes one call open + "a , b , c" + close of a function that skips NULLs.
// Oracle ranks || with + and -, other engines differently, so a chain mixed with arithmetic
// outside parentheses would change meaning: it is refused instead.

#include "db/oracle/SqlPieces.h"

namespace db::oracle {

void rewriteConcatenation(SqlPieces& pieces, const QString& open, const QString& close);

} // namespace db::oracle
