// Database: aliases, parameter list, own connections with their after-connect callback,
// adoption of a connection opened elsewhere through its handle, and the snapshot of a unit of work.
#include "ExpectError.h"
#include "TestDatabase.h"

#include "db/DatabaseError.h"
#include "db/Driver.h"
#include "db/WorkUnit.h"
#include "db/embedded/EmbeddedDriver.h"

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

using db::Database;
using db::DatabaseError;
using testing_db::TestDatabase;
using testing_db::expectError;

namespace {

// The driver is registered before each test body, so installDriver() runs many times in one
// process and has to bear being repeated.
class DatabaseTest : public ::testing::Test {
protected:
    void SetUp() override { db::embedded::installDriver(); }
};

// The inner block bounds the life of the TestDatabase: inside it the alias resolves in any
// spelling, after it the alias must be gone.
TEST_F(DatabaseTest, AliasIsFoundWithoutRegardToCaseAndIsUniqueWhileTheDatabaseLives) {
    {
        TestDatabase test;
        EXPECT_EQ(Database::find(QStringLiteral("DATA_BASE")), &test.database());
        EXPECT_EQ(Database::find(QStringLiteral("data_base")), &test.database());

        // A second Database may not take an alias that differs only in case, and the message
        // quotes the spelling that was asked for, not the registered one.
        Database other;
        expectError([&] { other.setDatabaseName(QStringLiteral("data_BASE")); },
                    QStringLiteral("Duplicate database name 'data_BASE'"));

        auto query = test.query(QStringLiteral("select 1 as one from dual"));
        query->setDatabaseName(QStringLiteral("dAtA_bAsE"));
        query->open();
        EXPECT_EQ(query->field(0).asInteger(), 1);
    }
    EXPECT_EQ(Database::find(QStringLiteral("Data_Base")), nullptr);
    // Naming an unknown alias is no error in itself: the name is looked up when the query opens,
    // so setDatabaseName() and sql().add() stay outside expectError.
    auto orphan = std::make_unique<db::Query>();
    orphan->setDatabaseName(QStringLiteral("Data_Base"));
    orphan->sql().add(QStringLiteral("select 1"));
    expectError([&] { orphan->open(); }, QStringLiteral("Unknown database: Data_Base"));
}

TEST_F(DatabaseTest, ParamsAreNameValueLinesReadByNameWithoutRegardToCase) {
    Database database;
    // The third line has a name and no value. It still counts as one of the four entries, while
    // the line break at the end adds no fifth. QString() compares equal to an empty string, so the
    // empty entry and the missing one read alike below.
    database.setParamsText(QStringLiteral("SERVER NAME=orcl\r\nUSER NAME=ana\r\nSCHEMA CACHE DIR=\r\nLANGUAGE=2\r\n"));
    EXPECT_EQ(database.params().size(), 4);
    EXPECT_EQ(database.paramValue(QStringLiteral("user name")), QStringLiteral("ana"));
    EXPECT_EQ(database.paramValue(QStringLiteral("LANGUAGE")), QStringLiteral("2"));
    EXPECT_EQ(database.paramValue(QStringLiteral("SCHEMA CACHE DIR")), QString());
    EXPECT_EQ(database.paramValue(QStringLiteral("MISSING")), QString());
}

TEST_F(DatabaseTest, UnknownDriverFailsAtLoginAndDriverNamesIgnoreCase) {
    EXPECT_NO_THROW(db::createDriver(QStringLiteral("oracle")));
    // Building the TestDatabase with a driver name nobody registered must not throw; the name is
    // first needed at open(), and the database stays unconnected after the failure.
    TestDatabase test(QStringLiteral("Data_Base"), QStringLiteral("NO SUCH DRIVER"));
    expectError([&] { test.database().open(); }, QStringLiteral("Unknown database driver: NO SUCH DRIVER"));
    EXPECT_FALSE(test.database().connected());
}

TEST_F(DatabaseTest, AQueryOnAnUnconnectedDatabaseLogsInAndRunsAfterConnectOnce) {
    TestDatabase test;
    // The table is made through admin(), which leaves the database itself unconnected, so that the
    // login falls to the query's open() further down.
    test.admin()->runStatements({QStringLiteral("create table prepared (x number(10))")});
    int calls = 0;
    test.database().setAfterConnect([&](Database& database) {
        ++calls;
        // The callback prepares the fresh connection through ordinary queries on the alias.
        auto query = std::make_unique<db::Query>();
        // This query names the alias whose login is still under way. It has to run on the fresh
        // connection without starting another login, or the callback would call itself again.
        query->setDatabaseName(database.databaseName());
        query->sql().add(QStringLiteral("insert into prepared values (1)"));
        query->execSQL();
    });
    auto query = test.query(QStringLiteral("select count(*) as n from prepared"));
    query->open();
    query->close();
    // Reopening finds the database connected, so the callback stays at one call. The count of 1
    // also shows that the callback's insert ran before the query's own statement.
    query->open();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(query->field(0).asInteger(), 1);
    EXPECT_TRUE(test.database().connected());
    EXPECT_NE(test.database().handle(), 0);
}

TEST_F(DatabaseTest, AFailingAfterConnectLeavesTheDatabaseUnconnectedAndReachesTheCaller) {
    TestDatabase test;
    // An error thrown by the callback undoes the login: the caller of the query's open() gets the
    // message unchanged, and the database is left with handle 0, as if it had never connected.
    test.database().setAfterConnect([](Database&) { throw DatabaseError(QStringLiteral("ORA-01924: role not granted")); });
    expectError([&] { test.query(QStringLiteral("select 1 from dual"))->open(); }, QStringLiteral("ORA-01924: role not granted"));
    EXPECT_FALSE(test.database().connected());
    EXPECT_EQ(test.database().handle(), 0);
}

// Two databases with different aliases: host opens its own connection and module adopts it through
// setHandle(). Members are destroyed in reverse order, so module goes before the host whose
// connection it may share.
class HandleBindingTest : public DatabaseTest {
protected:
    void SetUp() override {
        // The override hides the base SetUp(), so it is called by hand to have the driver
        // registered before the databases are created.
        DatabaseTest::SetUp();
        host = std::make_unique<TestDatabase>(QStringLiteral("HOST"));
        module = std::make_unique<TestDatabase>();
        module->database().setAfterConnect([this](Database&) { ++afterConnectCalls; });
        // Rows of a session-private schema are seen by their session only, and the table is in the
        // host's file alone: reading it proves the connection is shared.
        host->admin()->createPrivateSchema(QStringLiteral("SESSAO"));
        // These statements have to run on the host's own connection, because the private schema
        // belongs to that session; this also gives the host a live handle for the tests to pass
        // on.
        host->run({QStringLiteral("create table sessao.host_only (x number(10))"),
                   QStringLiteral("insert into sessao.host_only values (7)")});
    }

    std::unique_ptr<TestDatabase> host;
    std::unique_ptr<TestDatabase> module;
    int afterConnectCalls = 0;
};

TEST_F(HandleBindingTest, BindingTheHostHandleRunsOnTheHostConnectionWithoutAfterConnect) {
    module->database().setHandle(host->database().handle());
    EXPECT_TRUE(module->database().connected());
    auto query = module->query(QStringLiteral("select x from sessao.host_only"));
    query->open();
    EXPECT_EQ(query->field(0).asInteger(), 7);
    // A bound database already counts as connected, so opening the query has no login to do and
    // the callback gets no turn.
    EXPECT_EQ(afterConnectCalls, 0);
}

TEST_F(HandleBindingTest, UnbindingClosesTheModuleQueriesButNotTheHostConnection) {
    auto hostQuery = host->query(QStringLiteral("select x from sessao.host_only"));
    hostQuery->open();
    module->database().setHandle(host->database().handle());
    auto moduleQuery = module->query(QStringLiteral("select x from sessao.host_only"));
    moduleQuery->open();

    // Handle 0 means unbind. The module gives up its share and its open queries close with it,
    // while queries that belong to the host stay open on the same connection.
    module->database().setHandle(0);
    EXPECT_FALSE(moduleQuery->active());
    EXPECT_FALSE(module->database().connected());
    EXPECT_TRUE(hostQuery->active());
    EXPECT_TRUE(host->database().connected());
    // A further insert proves that the host connection still works, beyond merely reporting itself
    // as connected.
    host->run({QStringLiteral("insert into sessao.host_only values (8)")});
}

TEST_F(HandleBindingTest, ParamsAndHandleCannotChangeWhileBound) {
    const qint32 handle = host->database().handle();
    module->database().setHandle(handle);
    expectError([&] { module->database().setParams({QStringLiteral("LANGUAGE=2")}); },
                QStringLiteral("Cannot perform this operation on an open database"));
    // Binding the very handle that is already in place is refused too; a bound database must first
    // be released with setHandle(0).
    expectError([&] { module->database().setHandle(handle); },
                QStringLiteral("Cannot perform this operation on an open database"));

    // The host's way round: unbind, replace the list, bind again.
    module->database().setHandle(0);
    module->database().setParams({QStringLiteral("LANGUAGE=2")});
    module->database().setHandle(handle);
    EXPECT_EQ(module->database().paramValue(QStringLiteral("LANGUAGE")), QStringLiteral("2"));
    EXPECT_EQ(module->database().handle(), handle);
}

TEST_F(HandleBindingTest, AHandleOfAnotherSessionOrNoneAtAllIsRefused) {
    Database otherSession;
    // The handle itself is valid here, but it was opened under another session name, and a handle
    // may be adopted only within its own session.
    otherSession.setSessionName(QStringLiteral("Batch"));
    expectError([&] { otherSession.setHandle(host->database().handle()); },
                QStringLiteral("Database handle owned by a different session"));
    EXPECT_FALSE(otherSession.connected());

    // The number has to be read before close(), which gives up the connection; afterwards it names
    // nothing open and binding it fails.
    const qint32 stale = host->database().handle();
    host->database().close();
    expectError([&] { module->database().setHandle(stale); }, QStringLiteral("Invalid database handle"));
}

TEST_F(HandleBindingTest, CloseDataSetsThenCloseClosesEveryQueryOfTheDatabaseOnly) {
    module->database().setHandle(host->database().handle());
    auto first = module->query(QStringLiteral("select 1 from dual"));
    auto second = module->query(QStringLiteral("select 2 from dual"));
    auto hostQuery = host->query(QStringLiteral("select 3 from dual"));
    first->open();
    second->open();
    hostQuery->open();

    // closeDataSets() closes the queries of this Database and keeps the connection. Membership
    // goes by Database and not by connection, which is why hostQuery stays open although it shares
    // the connection.
    module->database().closeDataSets();
    EXPECT_FALSE(first->active());
    EXPECT_FALSE(second->active());
    EXPECT_TRUE(module->database().connected());
    EXPECT_TRUE(hostQuery->active());

    // One query is opened again so that close() has something to close along with the binding.
    first->open();
    module->database().close();
    EXPECT_FALSE(first->active());
    EXPECT_FALSE(module->database().connected());
    EXPECT_TRUE(hostQuery->active());
}

TEST_F(HandleBindingTest, AQueryOutlivingTheHostDatabaseKeepsItsConnection) {
    module->database().setHandle(host->database().handle());
    auto query = module->query(QStringLiteral("select x from sessao.host_only"));
    // The host goes away before the query has ever been opened. The module's binding must keep the
    // shared connection alive by itself, and the value 7 can come from that session alone.
    host.reset();
    query->open();
    EXPECT_EQ(query->field(0).asInteger(), 7);
}

} // namespace

// An action on a database file reads one snapshot: another session's commit started between two of
// its statements lands only once the action is over, and the next action sees it.
TEST_F(DatabaseTest, AnActionOnAFileSeesNoCommitMadeBetweenItsStatements) {
    TestDatabase test;
    test.run({QStringLiteral("create table serie (n number(10))"), QStringLiteral("insert into serie values (1)")});
    // Each call builds a new query, so the count is read from the database and not from rows kept
    // by an earlier opening.
    const auto count = [&] {
        const auto query = test.query(QStringLiteral("select count(*) from serie"));
        query->open();
        return query->field(0).asInteger();
    };
    QMap<QString, QString> params;
    // Each NAME=VALUE line is split at its first equals sign, so A=b=c gives the name A and the
    // value b=c. With the same parameters the second connection opens the same file.
    for (const QString& line : test.database().params())
        params.insert(line.section(QLatin1Char('='), 0, 0), line.section(QLatin1Char('='), 1));
    const std::unique_ptr<db::DriverConnection> other = db::createDriver(QStringLiteral("ORACLE"))->connect(params);
    // The thread is declared outside the block because it can be joined only after the unit ends:
    // its insert waits for the unit, so a join inside would never return.
    std::thread writer;
    std::atomic<bool> written{false};
    {
        const db::WorkUnit unit;
        EXPECT_EQ(count(), 1);
        writer = std::thread([&] {
            other->prepare(QStringLiteral("insert into serie values (2)"))->execute();
            written = true;
        });
        // The pause lets the writer reach its insert, so that the checks below look at a commit
        // that is already waiting; the flag is set only once execute() has returned.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_EQ(count(), 1);
        EXPECT_FALSE(written);
    }
    writer.join();
    const db::WorkUnit next;
    EXPECT_EQ(count(), 2);
}
