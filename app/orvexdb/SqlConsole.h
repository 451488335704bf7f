#pragma once
// The "sql" command: runs statements read from a stream on a database file and writes each result
// as CSV. Kept apart from main() so it can be driven with in-memory streams.

#include <QString>
#include <QStringList>
#include <QTextStream>
#include <QVariant>

namespace orvexdb {

// "NAME=text", "NAME=int:5", "NAME=num:1.5", "NAME=date:2026-01-31" (a time may follow the date as
// " HH:MM:SS"). Fails with a DatabaseError naming the argument when the value does not parse.
std::pair<QString, QVariant> parseBind(const QString& argument);

// One value as a CSV cell: null empty, numbers with "." and no grouping, dates as
// YYYY-MM-DD HH:MM:SS, blobs in hexadecimal, text quoted when it holds a comma, a quote or a line break.
QString csvCell(const QVariant& value);

struct SqlConsoleOptions {
    QString databasePath;
    QString user;
    QString password; // from the environment only; never written anywhere
    QList<std::pair<QString, QVariant>> binds;
};

// Runs every statement of input on the driver registered as "ORACLE"; stops at the first error, which goes to errors. Returns the exit
// status: 0, or 1 after an error.
int runSqlConsole(const SqlConsoleOptions& options, QTextStream& input, QTextStream& output, QTextStream& errors);

} // namespace orvexdb
