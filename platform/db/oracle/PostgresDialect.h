#pragma once
// The PostgreSQL target of the Oracle dialect front. The server holds each Oracle owner as a schema
// of the same name in lower case, a package OWNER.PACKAGE as the schema "owner$package", and each
// session's copy of a global temporary table OWNER.TABLE as pg_temp."owner$table"; unquoted names
// fold to lower case there, so quoted all-capital names are written in lower case too. Parameters
// become $1, $2, ... in the order of Translation::parameters.

#include "db/oracle/OracleTranslator.h"

namespace db::oracle {

const DialectTarget& postgresTarget();

// The name a session's copy of the global temporary table schema.table has on the server.
QString sessionTableName(const QString& schema, const QString& table);

} // namespace db::oracle
