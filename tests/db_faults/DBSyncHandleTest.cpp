// DBSync given a handle it must not adopt: the module refuses it in the database layer's words,
// is left bound to nothing, and leaves the host's session rows for the next DBSync.

#include "ModuleDatabase.h"

#include "host/R207Module.h"

#include "data/LanguageDispatcher.h"
#include "data/U_Datamodule_Library.h"

#include "hostdb/HostSession.h"

#include "db/Database.h"
#include "db/Query.h"
#include "support/ScriptedResponder.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <functional>
#include <memory>

namespace {

const QString hostAlias = QStringLiteral("HOST_DB");

// The database is shared by the whole suite, while each test gets its own host connection and its
// own dlopen() of the module. The host session must be there before DBSync is handed its handle
// and must last until the module has let go of it.
class DBSyncHandleTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        database = new moduletest::ModuleDatabase();
        // The module could log in by itself: a refused handle must not make it do so.
        database->exportModuleConfig();
    }
    static void TearDownTestSuite() {
        std::unique_ptr<moduletest::ModuleDatabase> doomed(database);
        database = nullptr;
    }

    void SetUp() override {
        host = database->hostConnection(hostAlias);
        library = ::dlopen(R207_MODULE_FILE, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library, nullptr) << ::dlerror();
        DBSync = reinterpret_cast<DBSyncFunction>(::dlsym(library, kDBSyncSymbol));
        LibExit = reinterpret_cast<LibExitFunction>(::dlsym(library, kLibExitSymbol));
        ASSERT_TRUE(DBSync && LibExit && DataModule_Library);
    }

    void TearDown() override {
        // LibExit is code inside the library, so it runs before dlclose(). The host connection
        // goes last, because the module's Database1 ends the test on that session's handle.
        if (library) {
            LibExit();
            ::dlclose(library);
        }
        host.reset();
    }

    static int hostSessionRows() {
        db::Query query;
        query.setDatabaseName(hostAlias);
        query.sql().setText(QStringLiteral("select count(*) from orvex.orvex_session"));
        query.open();
        return int(query.field(0).asInteger());
    }

    static moduletest::ModuleDatabase* database;
    std::unique_ptr<db::Database> host;
    support::ScriptedResponder responder;
    void* library = nullptr;
    DBSyncFunction DBSync = nullptr;
    LibExitFunction LibExit = nullptr;
};

moduletest::ModuleDatabase* DBSyncHandleTest::database = nullptr;

TEST_F(DBSyncHandleTest, AHandleOfNoLiveSessionOfTheHostIsRefused) {
    db::Database other;
    other.setSessionName(QStringLiteral("Other"));
    other.setDatabaseName(QStringLiteral("OTHER_DB"));
    // Both sessions borrow the host's login settings, so they open normally and what is refused is
    // their handle.
    other.setParams(host->params());
    db::Database closed;
    closed.setDatabaseName(QStringLiteral("CLOSED_DB"));
    closed.setParams(host->params());

    struct Case {
        const char* name;
        // Called only when the case's turn comes, so the sessions are opened inside the loop and
        // not while the table is built.
        std::function<qint32()> handle;
        const char* message;
    };
    const Case cases[] = {
        // First, while the module still holds its own login settings.
        {"no handle", [] { return 0; }, "Invalid database handle"},
        {"a session of another owner",
         [&] {
             other.open();
             return other.handle();
         },
         "Database handle owned by a different session"},
        {"a session the host closed",
         [&] {
             closed.open();
             const qint32 handle = closed.handle();
             closed.close();
             return handle;
         },
         "Invalid database handle"},
    };
    hostdb::writeHostSessionParameters(hostAlias, 2);
    const int rows = hostSessionRows();
    // With no rows to begin with, an unchanged count after a refusal would prove nothing.
    ASSERT_GT(rows, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // In the first pass these are the module's own settings, later the ones left by taking the
        // host's handle.
        const QStringList adopted = DataModule_Library->Database1->params();
        try {
            DBSync(0, c.handle(), 0);
            ADD_FAILURE() << "the handle was adopted";
        } catch (const std::exception& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
        // From the second case on, the previous pass ended with Database1 on the host's handle, so
        // this also shows that a refusal drops an earlier binding.
        EXPECT_FALSE(DataModule_Library->Database1->connected());
        EXPECT_EQ(DataModule_Library->Database1->params(), adopted);
        EXPECT_EQ(hostSessionRows(), rows);
        // The host's own handle is taken as before, with the rows it left.
        DBSync(0, host->handle(), 0);
        EXPECT_EQ(DataModule_Library->Database1->handle(), host->handle());
        EXPECT_EQ(DataModule_Library->siLangDispatcher_Main->activeLanguage(), 2);
        EXPECT_EQ(hostSessionRows(), 0);
        // The accepted call used up the rows; writing them again gives the next case the same
        // count to start from.
        hostdb::writeHostSessionParameters(hostAlias, 2);
    }
    EXPECT_TRUE(responder.messages().empty());
}

} // namespace
