// The balance query read in parts on a plant's server (R207_TEST_PG): the single statement's rows
// for every filter of the form, as on the file. Skipped without a server.

#include "PartedComparison.h"
#include "ServerDatabaseFixture.h"

#include "reports/r207/BalanceQuery.h"
#include "reports/r207/BalanceReport.h"

#include "data/SessionSetup.h"
#include "report/ReportViewer.h"
#include "support/ScriptedResponder.h"

#include "db/Database.h"
#include "db/WorkUnit.h"
#include "db/postgres/PostgresDriver.h"

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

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

// Another workstation's box committed between two parts of an action shows only in the next action.
TEST_F(PartedServerTest, PartsReadOneSnapshot) {
    const auto admin = connect();
    r207test::expectPartsReadOneSnapshot(
        r207test::reportMonth(options_.today), [&](const QString& sql) { admin->execute(sql); }, false);
}

// The preview keeps no snapshot on the server while the person looks at it: once every page is
// made, the session sits idle with the action still running, and a print from the preview reads the
// rows it holds.
TEST_F(PartedServerTest, APreviewWithEveryPageMadeHoldsNoSnapshot) {
    db::Query query;
    query.setDatabaseName(QStringLiteral("Data_Base"));
    query.sql().setText(QStringLiteral("select pg_backend_pid() from dual"));
    query.open();
    const QString pid = query.field(0).asString();
    query.close();
    const auto admin = connect();
    // The COMMIT that ends a snapshot is not waited for: its effect shows a moment later.
    const auto state = [&](const std::string& wanted) {
        std::string seen;
        for (int tries = 0; tries < 100 && seen != wanted; ++tries) {
            if (tries)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            seen = admin
                       ->value(QStringLiteral("SELECT state || CASE WHEN backend_xmin IS NULL THEN '' ELSE ' xmin' END"
                                              " FROM pg_stat_activity WHERE pid = $1"),
                               {pid})
                       .toStdString();
        }
        return seen;
    };

    query.sql().setStrings(partedBalanceQueryLines());
    db::DataSource source;
    source.setQuery(&query);
    BalanceReport layout(&source);
    report::ReportViewer viewer;
    viewer.setReport(&layout.RB_Relatorio);
    const db::WorkUnit action;
    r207test::openParted(query, r207test::reportMonth(options_.today), layout.detailLinesPerPage());
    EXPECT_EQ(state("idle in transaction xmin"), "idle in transaction xmin");
    layout.RB_Relatorio.setDeviceType(QStringLiteral("Screen"));
    layout.RB_Relatorio.print();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !viewer.isGenerating(); }, 60000));
    ASSERT_GT(viewer.pageCount(), 0);
    EXPECT_EQ(state("idle"), "idle");

    const QTemporaryDir dir;
    layout.RB_Relatorio.setDeviceType(QStringLiteral("PDFFile"));
    layout.RB_Relatorio.setShowPrintDialog(false);
    layout.RB_Relatorio.setTextFileName(dir.filePath(QStringLiteral("r207.pdf")));
    layout.RB_Relatorio.print();
    EXPECT_EQ(layout.RB_Relatorio.pageCount(), viewer.pageCount());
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
