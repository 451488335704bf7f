#pragma once
// The demo tables' rows as one text per row, ordered by each table's key, and a digest of them:
// numbers with three decimals, date-times as yyyy-MM-dd hh:mm:ss, bytes in hex, null as a mark no
// value has. The text is the same whichever store the rows come from, so a file and a server compare
// row for row, and a database made with fixed options compares with the rows those options have
// always given.

#include "HostDatabaseFixture.h"

#include "hostdb/DemoGenerator.h"

#include <QByteArray>
#include <QStringList>

#include <ostream>
#include <vector>

namespace hostdb::test {

struct DemoTableKey {
    QString table;
    QString key; // the ORDER BY that makes the rows' order stable
};

// The tables a demo database fills: the generated rows and the demo users' companies.
const std::vector<DemoTableKey>& demoTableKeys();

QString canonicalCell(const QVariant& value);

struct TableDigest {
    qsizetype rows = 0;
    QByteArray sha1;
    bool operator==(const TableDigest& other) const { return rows == other.rows && sha1 == other.sha1; }
};
void PrintTo(const TableDigest& digest, std::ostream* out);

TableDigest digestRows(const std::vector<QStringList>& rows);

// Every row of table, in key order, as the session reads it, in canonical cells.
std::vector<QStringList> embeddedRows(Session& session, const DemoTableKey& table,
                                      const QString& selectList = QStringLiteral("*"));

// Options whose rows are pinned below: a scale that reaches every kind of row, and a fixed day.
DemoOptions pinnedDemoOptions();
// The digest of each table of demoTableKeys(), in that order, for pinnedDemoOptions().
std::vector<TableDigest> pinnedDemoDigests();

} // namespace hostdb::test
