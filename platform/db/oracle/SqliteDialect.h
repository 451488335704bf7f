#pragma once
// The SQLite target of the Oracle dialect front, for the embedded server. Two hidden slots follow
// the parameters, SYSDATE and USER (see Translation); routines are the SQL functions the session
// registers; dates are canonical text, so date arithmetic is refused.

#include "db/oracle/OracleTranslator.h"

namespace db::oracle {

const DialectTarget& sqliteTarget();

} // namespace db::oracle
