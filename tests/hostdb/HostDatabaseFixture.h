#pragma once
// One demo database per test program, created in a temporary folder with passwords made up for the
// run, plus sessions that log in through the query layer as the host does.

#include "DemoRowsCollector.h"

#include "hostdb/HostDatabase.h"

#include "db/Database.h"
#include "db/Query.h"

#include <QTemporaryDir>
#include <QVariant>

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace hostdb::test {

using Binds = std::vector<std::pair<QString, QVariant>>; // a QDate binds as a date without time

class Session {
public:
    // extraParams: driver settings as name=value lines, passed unchanged.
    Session(const QString& path, const QString& user, const QString& password, const QStringList& extraParams = {});
    ~Session();

    QString alias() const { return database_->databaseName(); }

    // The steps the module's own login runs: role, national settings, current company.
    void prepareAsHost(const QString& rolePassword, int empresa = 1);

    void exec(const QString& sql, const Binds& binds = {});
    std::vector<QVariantList> rows(const QString& sql, const Binds& binds = {});
    QVariant value(const QString& sql, const Binds& binds = {});
    // A query left open for reading columns by name.
    std::unique_ptr<db::Query> open(const QString& sql, const Binds& binds = {});

private:
    std::unique_ptr<db::Query> prepare(const QString& sql, const Binds& binds);
    std::unique_ptr<db::Database> database_;
};

class HostDatabaseTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();

    static std::unique_ptr<Session> login(const QString& user);
    // Logged in as the supervisor and prepared like the host's session.
    static std::unique_ptr<Session> hostSession(int empresa = 1);

    static std::unique_ptr<QTemporaryDir> dir_;
    static QString path_;
    static QString password_;
    static QString rolePassword_;
    static DemoOptions options_;
    static std::unique_ptr<DemoRowsCollector> rows_;
};

// Letters and digits, starting with a letter, so that it is a plain identifier in SET ROLE.
QString makePassword();

} // namespace hostdb::test
