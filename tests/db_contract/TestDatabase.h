#pragma once
// A new database file of the embedded server in a temporary folder, with the alias "Data_Base" on
// it, for the contract tests. Its owner logs in with a password made up for the run, so no
// credential is written in the tests.

#include "db/Database.h"
#include "db/Query.h"
#include "db/embedded/DatabaseAdmin.h"

#include "ScratchServerDatabase.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace testing_db {

// Where the contract suite runs: a database file of the embedded driver, or a new database on the
// PostgreSQL test server; both are reached under the driver name "ORACLE".
enum class Backend { Embedded, Server };

std::string backendName(const ::testing::TestParamInfo<Backend>& info);

class TestDatabase {
public:
    // driverName: "ORACLE" or a driver wrapped around it (see FetchCountingDriver.h).
    explicit TestDatabase(const QString& alias = QStringLiteral("Data_Base"),
                          const QString& driverName = QStringLiteral("ORACLE"), Backend backend = Backend::Embedded);

    db::Database& database() { return *database_; }
    QString path() const { return dir_.filePath(QStringLiteral("test.orvexdb")); }
    QString owner() const { return QStringLiteral("TEST_OWNER"); }
    QString password() const { return password_; }

    // The owner's own connection to the file, for schemas and bulk loading (embedded only).
    std::unique_ptr<db::embedded::DatabaseAdmin> admin() const;
    // Runs an INSERT once for each row, with the values row(n) gives for its parameters in order,
    // n from 1 to count, and commits; on the embedded file through the owner's own connection.
    void insertRows(const QString& statement, int count, const std::function<QVariantList(int)>& row);
    // Runs statements through the layer itself.
    void run(const QStringList& statements);
    // A query on the alias with the given text.
    std::unique_ptr<db::Query> query(const QString& sql) const;

private:
    QTemporaryDir dir_;
    QString alias_;
    QString password_;
    std::unique_ptr<ScratchServerDatabase> server_;
    std::unique_ptr<db::Database> database_;
};

// Skips a test of the server backend when no test server is configured.
#define SKIP_WITHOUT_SERVER(backend)                                                                                   \
    if ((backend) == testing_db::Backend::Server && !testing_db::ScratchServerDatabase::available())                   \
    GTEST_SKIP() << "R207_TEST_PG is not set"

} // namespace testing_db
