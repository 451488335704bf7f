#pragma once
// A new database file of the embedded server in a temporary folder, with the alias "Data_Base" on
// it, for the contract tests. Its owner logs in with a password made up for the run, so no
// credential is written in the tests.

#include "db/Database.h"
#include "db/Query.h"
#include "db/embedded/DatabaseAdmin.h"

#include <QTemporaryDir>

#include <memory>

namespace testing_db {

class TestDatabase {
public:
    // driverName: "ORACLE" (the embedded driver) or a driver wrapped around it (see FetchCountingDriver.h).
    explicit TestDatabase(const QString& alias = QStringLiteral("Data_Base"),
                          const QString& driverName = QStringLiteral("ORACLE"));

    db::Database& database() { return *database_; }
    QString path() const { return dir_.filePath(QStringLiteral("test.orvexdb")); }
    QString owner() const { return QStringLiteral("TEST_OWNER"); }
    QString password() const { return password_; }

    // The owner's own connection to the file, for schemas and bulk loading.
    std::unique_ptr<db::embedded::DatabaseAdmin> admin() const;
    // Runs statements through the layer itself.
    void run(const QStringList& statements);
    // A query on the alias with the given text.
    std::unique_ptr<db::Query> query(const QString& sql) const;

private:
    QTemporaryDir dir_;
    QString alias_;
    QString password_;
    std::unique_ptr<db::Database> database_;
};

} // namespace testing_db
