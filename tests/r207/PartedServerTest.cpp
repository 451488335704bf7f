// The balance query read in parts on a plant's server (R207_TEST_PG): the single statement's rows
// for every filter of the form, as on the file. Skipped without a server.

#include "PartedComparison.h"
#include "ServerDatabaseFixture.h"

#include "data/SessionSetup.h"
#include "support/ScriptedResponder.h"

#include "db/Database.h"
#include "db/WorkUnit.h"
#include "db/postgres/PostgresDriver.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class PartedServerTest : public hostdb::test::ServerDatabaseTest {
protected:
    static void SetUpTestSuite() {
        ServerDatabaseTest::SetUpTestSuite();
        if (serverName_.isEmpty())
            return;
        db::postgres::installDriver();
        dataBase_ = std::make_unique<db::Database>();
        dataBase_->setDatabaseName(QStringLiteral("Data_Base"));
        // A later keyword wins in a key=value string.
        dataBase_->setParams({QStringLiteral("SERVER NAME=") + serverName_ + QStringLiteral(" dbname=") + database_,
                              QStringLiteral("USER NAME=") + hostdb::kUsuarioSupervisor,
                              QStringLiteral("PASSWORD=") + password_});
        const QString role = rolePassword_;
        dataBase_->setAfterConnect(
            [role](db::Database&) { setUpSession(QStringLiteral("Data_Base"), hostdb::kRole, role, 1); });
        const db::WorkUnit login;
        dataBase_->open();
    }
    static void TearDownTestSuite() {
        dataBase_.reset();
        ServerDatabaseTest::TearDownTestSuite();
    }

    support::ScriptedResponder responder;
    static std::unique_ptr<db::Database> dataBase_;
};

std::unique_ptr<db::Database> PartedServerTest::dataBase_;

TEST_F(PartedServerTest, PartsReadTheSingleStatementsRowsForEveryFilter) {
    const db::WorkUnit action;
    r207test::expectPartsReadTheSingleStatementsRows(
        r207test::formFilterCases(r207test::reportMonth(options_.today), *rows_));
}

// Given up after the first part, the server runs nothing more for the session: the next part's
// statement was cancelled on the server and no later one was sent.
TEST_F(PartedServerTest, GivingTheActionUpStopsTheRemainingPartsOnTheServer) {
    {
        const db::WorkUnit action;
        EXPECT_LT(r207test::readMonthGivingUpAfterTheFirstPart(r207test::reportMonth(options_.today)),
                  int(rows_->produtos.size()));
    }
    auto admin = connect();
    EXPECT_EQ(admin->value(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = $1"
                                          " AND state = 'active' AND pid <> pg_backend_pid()"),
                           {database_}),
              QStringLiteral("0"));
}

} // namespace
