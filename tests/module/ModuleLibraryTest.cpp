// The module library as a host uses it: loaded with dlopen, bound to the host's connection,
// asked for the report, released and unloaded.

#include "ClockShiftDriver.h"
#include "ModuleDatabase.h"

#include "host/R207Module.h"

#include "data/LanguageDispatcher.h"
#include "data/U_Datamodule_Library.h"

#include "hostdb/HostSession.h"

#include "db/Database.h"
#include "db/Query.h"
#include "soap/InterfaceRegistry.h"
#include "support/ScriptedResponder.h"

#include <QApplication>
#include <QDialog>
#include <QWidget>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <functional>
#include <memory>

namespace {

const QString hostAlias = QStringLiteral("HOST_DB");
const QString caption = QStringLiteral("R207- Rastreabilidade Saldo Estoque");

// Finds the module's report forms by their title. Hidden windows are listed too, so an empty
// result means that the forms are gone and not merely out of sight.
QList<QWidget*> reportWindows()
{
    QList<QWidget*> found;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->windowTitle() == caption)
            found << widget;
    }
    return found;
}

// One database serves the whole suite, while the module is loaded and released again around each
// test, so every test starts with a freshly loaded data module.
class ModuleLibraryTest : public ::testing::Test {
protected:
    // The driver has to be registered before the first SetUp(), which opens the host's connection
    // through it by name.
    static void SetUpTestSuite()
    {
        database = new moduletest::ModuleDatabase();
        database->exportModuleConfig();
        moduletest::installClockShiftDriver();
    }
    static void TearDownTestSuite()
    {
        std::unique_ptr<moduletest::ModuleDatabase> doomed(database);
        database = nullptr;
    }

    void SetUp() override
    {
        // The offset belongs to the process and would otherwise carry over from the test before.
        moduletest::setServerClockOffset(0);
        host = database->hostConnection(hostAlias, QStringLiteral("CLOCKSHIFT"));
        // RTLD_NOW resolves the module's functions at once, so an unresolved one fails here with a
        // message and not at its first call. RTLD_LOCAL keeps its symbols out of the lookups of
        // libraries loaded later.
        library = ::dlopen(R207_MODULE_FILE, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library, nullptr) << ::dlerror();
        DBSync = reinterpret_cast<DBSyncFunction>(::dlsym(library, kDBSyncSymbol));
        report = reinterpret_cast<Ex_F_RRelatorioSaldoEstoqueV2Function>(::dlsym(library, kReportSymbol));
        LibExit = reinterpret_cast<LibExitFunction>(::dlsym(library, kLibExitSymbol));
        ASSERT_TRUE(DBSync && report && LibExit);
        // Nothing has been called yet, so loading alone must have created the data module.
        ASSERT_NE(DataModule_Library, nullptr);
    }

    // Copes with tests that released or unloaded the module themselves: a null library skips
    // everything, and a null data module skips only LibExit(). The host's connection goes last
    // because the module may still be bound to its handle.
    void TearDown() override
    {
        if (library) {
            if (DataModule_Library)
                LibExit();
            ::dlclose(library);
        }
        host.reset();
    }

    // Leaves session rows for DBSync to read, through the host's own connection. One statement is
    // executed per pair with new values; names get the *BDE* prefix and n_value counts up from 1
    // in list order.
    void writeRows(const QList<QPair<QString, QString>>& rows)
    {
        db::Query query;
        query.setDatabaseName(hostAlias);
        query.sql().setText(
            QStringLiteral("insert into orvex.orvex_session (name, n_value, c_value) values (:name, :n, :c)"));
        int order = 0;
        for (const auto& [name, value] : rows) {
            query.paramByName(QStringLiteral("name")).setAsString(QStringLiteral("*BDE*") + name);
            query.paramByName(QStringLiteral("n")).setAsInteger(++order);
            query.paramByName(QStringLiteral("c")).setAsString(value);
            query.execSQL();
        }
    }

    int activeLanguage() const { return DataModule_Library->siLangDispatcher_Main->activeLanguage(); }

    static moduletest::ModuleDatabase* database;
    std::unique_ptr<db::Database> host;
    support::ScriptedResponder responder;
    // Null when nothing is loaded; a test that unloads the module must reset it, or TearDown()
    // would close it twice.
    void* library = nullptr;
    DBSyncFunction DBSync = nullptr;
    Ex_F_RRelatorioSaldoEstoqueV2Function report = nullptr;
    LibExitFunction LibExit = nullptr;
};

moduletest::ModuleDatabase* ModuleLibraryTest::database = nullptr;

TEST_F(ModuleLibraryTest, LoadingRegistersTheServiceContracts)
{
    const soap::InterfaceEntry* cte = soap::InterfaceRegistry::instance().find(QStringLiteral("ICTe"));
    ASSERT_NE(cte, nullptr);
    EXPECT_NE(cte->findOperation(QStringLiteral("BuscarCTes")), nullptr);
}

TEST_F(ModuleLibraryTest, DBSyncAdoptsTheHostSessionAndItsParameters)
{
    // The rows must be there before DBSync, which reads and removes them during the call.
    hostdb::writeHostSessionParameters(hostAlias, 3);
    DBSync(0, host->handle(), 0);

    const db::Database& database1 = *DataModule_Library->Database1;
    // The same handle means that the module shares the host's session and has not logged in a
    // second time.
    EXPECT_EQ(database1.handle(), host->handle());
    EXPECT_EQ(database1.paramValue(QStringLiteral("SERVER NAME")), database->path());
    EXPECT_EQ(database1.paramValue(QStringLiteral("USER NAME")), QStringLiteral("ORVEX"));
    EXPECT_TRUE(database1.params().filter(QStringLiteral("PASSWORD")).isEmpty());
    EXPECT_EQ(activeLanguage(), 3);

    // The rows were read once: a second DBSync finds none, and the host's connection survived.
    DBSync(0, host->handle(), 0);
    EXPECT_TRUE(DataModule_Library->Database1->params().isEmpty());
    EXPECT_EQ(activeLanguage(), 1);
    EXPECT_TRUE(host->connected());
}

TEST_F(ModuleLibraryTest, LanguageComesFromTheParameterRows)
{
    struct Case {
        QString value;
        int expected;
    };
    // Usable values come just before unusable ones, so the fallback cannot be mistaken for a
    // leftover: "3" sets language 3, then "7" has to bring it back to 1. Text that is no number
    // and an empty value also give 1.
    const Case cases[] = {{QStringLiteral("2"), 2}, {QStringLiteral("abc"), 1}, {QStringLiteral("3"), 3},
                          {QStringLiteral("7"), 1}, {QString(), 1}};
    for (const Case& c : cases) {
        writeRows({{QStringLiteral("USER NAME"), QStringLiteral("ORVEX")}, {QStringLiteral("LANGUAGE"), c.value}});
        DBSync(0, host->handle(), 0);
        EXPECT_EQ(activeLanguage(), c.expected) << c.value.toStdString();
    }
}

TEST_F(ModuleLibraryTest, DBSyncFailuresReachTheHost)
{
    // This session uses the host's own parameters and differs in its session name, so the refusal
    // is due to the owner and not to the login.
    db::Database other;
    other.setSessionName(QStringLiteral("Other"));
    other.setDatabaseName(QStringLiteral("OTHER_DB"));
    other.setParams(host->params());
    other.open();
    try {
        DBSync(0, other.handle(), 0);
        FAIL() << "a handle of another session was adopted";
    } catch (const std::exception& error) {
        EXPECT_STREQ(error.what(), "Database handle owned by a different session");
    }
    EXPECT_THROW(DBSync(0, 987654, 0), std::exception);
}

// A refused handle leaves the module bound to nothing, with the parameter list it had, and the
// host's session rows for the next DBSync.
TEST_F(ModuleLibraryTest, DBSyncRefusesAHandleOfNoLiveSessionOfTheHost)
{
    // Both databases are only set up here. They are opened inside the case functions, so the first
    // case runs before either session exists.
    db::Database other;
    other.setSessionName(QStringLiteral("Other"));
    other.setDatabaseName(QStringLiteral("OTHER_DB"));
    other.setParams(host->params());
    db::Database closed;
    closed.setDatabaseName(QStringLiteral("CLOSED_DB"));
    closed.setParams(host->params());
    // Counts the rows over the host's connection, the one whose session they were written for.
    const auto hostSessionRows = [] {
        db::Query query;
        query.setDatabaseName(hostAlias);
        query.sql().setText(QStringLiteral("select count(*) from orvex.orvex_session"));
        query.open();
        return query.field(0).asInteger();
    };

    struct Case {
        const char* name;
        std::function<qint32()> handle;
        const char* message;
    };
    // Each handle is produced by a function at the moment of the call, because the first two cases
    // depend on which sessions are open by then, and the last needs a handle that was valid until
    // just before.
    const Case cases[] = {
        // First, while the module still holds its own login settings and could log in by itself.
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
             // The number is read while the session is open, then kept past close() to stand for a
             // stale handle.
             const qint32 handle = closed.handle();
             closed.close();
             return handle;
         },
         "Invalid database handle"},
    };
    // Each round writes rows, offers a bad handle, checks that nothing was used up, and then lets
    // the host's own handle succeed with those same rows.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hostdb::writeHostSessionParameters(hostAlias, 2);
        const qint64 rows = hostSessionRows();
        const QStringList params = DataModule_Library->Database1->params();
        try {
            DBSync(0, c.handle(), 0);
            ADD_FAILURE() << "the handle was adopted";
        } catch (const std::exception& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
        // From the second round on, the module was bound to the host before the refused call, so
        // this also shows that a refusal drops the earlier binding.
        EXPECT_FALSE(DataModule_Library->Database1->connected());
        EXPECT_EQ(DataModule_Library->Database1->params(), params);
        EXPECT_EQ(hostSessionRows(), rows);
        // The host's own handle is taken as before, with the rows it left.
        DBSync(0, host->handle(), 0);
        EXPECT_EQ(DataModule_Library->Database1->handle(), host->handle());
        EXPECT_EQ(activeLanguage(), 2);
        // The accepted call uses up the rows, so the next round starts from an empty table.
        EXPECT_EQ(hostSessionRows(), 0);
    }
}

TEST_F(ModuleLibraryTest, ModalReportChecksTheServerClock)
{
    struct Case {
        qint64 serverAhead;
        bool shown;
    };
    // Three hours ahead still shows the form; a day ahead or behind gives the warning in its
    // place.
    const Case cases[] = {{0, true}, {3 * 3600, true}, {86400, false}, {-86400, false}};
    DBSync(0, host->handle(), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.serverAhead);
        responder.clear();
        moduletest::setServerClockOffset(c.serverAhead);
        QString shownTitle;
        // A handler is queued only where a form is expected. Rejecting the form ends its modal
        // loop, which lets report() return.
        if (c.shown)
            responder.onNextDialog([&](QDialog& form) {
                shownTitle = form.windowTitle();
                form.reject();
            });
        // The second argument chooses the mode: 1 shows the form modally, 0 leaves it open and
        // returns.
        report(0, 1);
        if (c.shown) {
            EXPECT_EQ(shownTitle, caption);
            EXPECT_TRUE(responder.messages().empty());
        } else {
            EXPECT_TRUE(responder.dialogs().empty());
            ASSERT_EQ(responder.messages().size(), 1u);
            EXPECT_EQ(responder.messages().at(0).kind, ui::MessageKind::Warning);
            EXPECT_EQ(responder.messages().at(0).text,
                      QStringLiteral("Data/hora do servidor é muito diferente do computador local."));
        }
        // Either way the modal form is gone when the call returns.
        EXPECT_TRUE(reportWindows().isEmpty());
    }
}

TEST_F(ModuleLibraryTest, ModelessReportsStayOpenWithoutAClockCheckUntilClosed)
{
    DBSync(0, host->handle(), 0);
    // A day's difference would stop a modal report, so two open windows and no message prove that
    // modeless ones skip the check.
    moduletest::setServerClockOffset(86400);
    report(0, 0);
    report(0, 0);
    EXPECT_TRUE(responder.messages().empty());
    const QList<QWidget*> windows = reportWindows();
    ASSERT_EQ(windows.size(), 2);
    EXPECT_TRUE(windows.at(0)->isVisible() && windows.at(1)->isVisible());

    // Closing frees the form that was closed, and that one only.
    windows.at(0)->close();
    // The closed form is freed by a deferred delete, which waits for an event loop. None is
    // running here, so the pending deletions are delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(reportWindows().size(), 1);
    EXPECT_EQ(reportWindows().at(0), windows.at(1));
    EXPECT_TRUE(windows.at(1)->isVisible());
}

TEST_F(ModuleLibraryTest, LibExitClearsTheReferenceBeforeFreeingAndUnloadingTakesOpenForms)
{
    DBSync(0, host->handle(), 0);
    report(0, 0);
    ASSERT_EQ(reportWindows().size(), 1);

    bool destroyed = false;
    // Starts as the live pointer, so it can be null afterwards only if the reference was already
    // cleared when destroyed was emitted.
    TDataModule_Library* seenWhileFreeing = DataModule_Library;
    QObject::connect(DataModule_Library, &QObject::destroyed, [&] {
        destroyed = true;
        seenWhileFreeing = DataModule_Library;
    });
    LibExit();
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(seenWhileFreeing, nullptr);
    EXPECT_EQ(DataModule_Library, nullptr);
    // The host's connection is the host's: releasing the module leaves it open.
    EXPECT_TRUE(host->connected());

    // A form is still open at this point. Its code lives in the library, so unloading has to
    // destroy it first.
    ASSERT_EQ(::dlclose(library), 0);
    library = nullptr;
    EXPECT_TRUE(reportWindows().isEmpty());
}

// A host whose event loop ends (its last window closed, a logout) before it calls LibExit: the
// module's windows go with the loop, and LibExit afterwards frees nothing twice.
TEST_F(ModuleLibraryTest, TheHostsLoopEndingBeforeLibExitTakesTheWindowsAndLibExitStillWorks)
{
    DBSync(0, host->handle(), 0);
    report(0, 0);
    ASSERT_EQ(reportWindows().size(), 1);
    // Counts by object name over all widgets, child widgets and hidden ones included, and so
    // catches leftovers that the search by window title would miss.
    const auto moduleWidgets = [] {
        int found = 0;
        for (const QWidget* widget : QApplication::allWidgets())
            found += widget->objectName().startsWith(QLatin1String("F_")) ? 1 : 0;
        return found;
    };
    // Without this check the zero expected later could pass simply because the name prefix never
    // matched.
    ASSERT_GT(moduleWidgets(), 0);

    // The quit is queued so that it arrives once exec() is running; a direct call before the loop
    // starts would have no effect and exec() would not return.
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    QCoreApplication::exec();
    EXPECT_TRUE(reportWindows().isEmpty());
    EXPECT_EQ(moduleWidgets(), 0);

    LibExit();
    EXPECT_EQ(DataModule_Library, nullptr);
    EXPECT_TRUE(host->connected());
}

// With the data module gone, both calls must report the failure as an exception that the host can
// catch. TearDown() then finds the null reference and does not call LibExit() again.
TEST_F(ModuleLibraryTest, EntryPointsAfterLibExitFailInsteadOfCrashing)
{
    LibExit();
    EXPECT_THROW(DBSync(0, host->handle(), 0), std::exception);
    EXPECT_THROW(report(0, 0), std::exception);
}

} // namespace
