#pragma once
// The fastest SQLite statement we could write for the balance report's rows (certificate filters
// off), on the same file and indexes the embedded server uses, without the query layer.

#include <QDate>
#include <QString>

#include <sqlite3.h>

namespace baseline {

// Parameters ?1 company, ?2 first and ?3 last receiving day, ?4 base date (dates as the server
// stores them). Columns in the report's order.
extern const char* const handWrittenBalanceSql;

// The database file opened read-only with its schemas attached; throws on failure. Sorts may use
// the given number of helper threads (SQLite's default is none).
sqlite3* openBalanceDatabase(const QString& path, int sorterHelperThreads = 0);

// The statement prepared and bound for the company and days; throws on failure.
sqlite3_stmt* prepareBalance(sqlite3* handle, int company, const QDate& first, const QDate& last, const QDate& base);

} // namespace baseline
