#pragma once
// Values between QVariant and SQLite, following the driver's conventions: '' is NULL as in Oracle,
// dates travel as canonical text, integers as 64-bit integers, numbers as doubles.

#include <QVariant>

struct sqlite3_stmt;
struct sqlite3_value;
struct sqlite3_context;

namespace db::embedded {

void bindValue(sqlite3_stmt* statement, int slot, const QVariant& value);
void setResult(sqlite3_context* context, const QVariant& value);
QVariant argumentValue(sqlite3_value* value);

} // namespace db::embedded
