#pragma once
// SQL functions every session registers: Oracle's own (TO_CHAR, TO_DATE, TO_NUMBER, TRUNC, DECODE,
// UPPER and LOWER for every letter, case-sensitive LIKE), the helpers the translator emits
// (ORA_CONCAT, ORA_COMPARED_LITERAL, ORA_COMPARED_TEXT, ORA_NLS_NUMBER, ORA_NLS_DATE), and one function
// per server routine.

#include "db/embedded/RoutineRegistry.h"

#include <memory>

struct sqlite3;

namespace db::embedded {

class EmbeddedConnection;

void registerOracleFunctions(sqlite3* db, EmbeddedConnection* connection);
void registerRoutineFunction(sqlite3* db, EmbeddedConnection* connection,
                             const std::shared_ptr<const Routine>& routine);

} // namespace db::embedded
