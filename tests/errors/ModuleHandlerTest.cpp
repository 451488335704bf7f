// The error dialog as the module library installs it: created at load, made the exception handler
// by DBSync, released by LibExit, after which errors fall back to the plain message box.

#include "ModuleDatabase.h"

#include "errors/U_Erro.h"
#include "host/R207Module.h"

#include "db/Database.h"
#include "support/ScriptedResponder.h"
#include "ui/FlatButton.h"
#include "ui/Guard.h"

#include <QDialog>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <memory>
#include <stdexcept>

namespace {

// Follows one library through its life: load, DBSync, an error shown in the dialog, LibExit, and
// an error that no longer reaches it.
TEST(ModuleHandler, DBSyncMakesTheErrorDialogTheHandlerUntilLibExit) {
    const moduletest::ModuleDatabase database;
    // Done before the library is loaded, so that the configuration is there for it from the start.
    database.exportModuleConfig();
    const std::unique_ptr<db::Database> host = database.hostConnection(QStringLiteral("HOST_DB"));
    void* library = ::dlopen(R207_MODULE_FILE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << ::dlerror();
    const auto DBSync = reinterpret_cast<DBSyncFunction>(::dlsym(library, kDBSyncSymbol));
    const auto LibExit = reinterpret_cast<LibExitFunction>(::dlsym(library, kLibExitSymbol));
    ASSERT_TRUE(DBSync && LibExit);
    // The dialog exists already, although DBSync has not been called yet.
    ASSERT_NE(F_Erro, nullptr);

    support::ScriptedResponder responder;
    // Hands over the handle of a connection that the test still owns and keeps open beyond
    // LibExit.
    DBSync(0, host->handle(), 0);
    QString shown;
    responder.onNextDialog([&](QDialog& window) {
        shown = F_Erro->Memo1->toPlainText();
        // The window shown must be the library's one dialog object, not a second one.
        EXPECT_EQ(&window, F_Erro);
        F_Erro->SpeedButton1->click();
    });
    ui::handleException(std::runtime_error("ORA-00942: table or view does not exist"));
    EXPECT_EQ(responder.dialogs(), std::vector<QString>{"F_Erro"});
    EXPECT_EQ(shown, "Tabela ou visão inexistente, ou sem permissão de acesso.");

    LibExit();
    EXPECT_EQ(F_Erro, nullptr);
    ui::handleException(std::runtime_error("depois do LibExit"));
    // A count of one also shows that the first error, which went to the dialog, produced no
    // message box.
    ASSERT_EQ(responder.messages().size(), 1u);
    EXPECT_EQ(responder.messages()[0].text, "depois do LibExit");
    ::dlclose(library);
}

} // namespace
