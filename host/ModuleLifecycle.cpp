#include "host/ModuleLifecycle.h"

#include "host/ModuleApplication.h"
#include "host/ServerClock.h"

#include "data/LanguageDispatcher.h"
#include "data/RotinasBanco.h"
#include "data/U_Datamodule_Library.h"
#include "errors/U_Erro.h"
#include "lookup/C_PesquisaGlobal.h"
#include "lookup/C_PesquisaGlobal2.h"
#include "lookup/C_PesquisaGlobal5.h"
#include "lookup/C_PesquisaGlobal5Report.h"
#include "reports/r207/U_RRelatorioSaldoEstoqueV2.h"

#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/FormatSettings.h"
#include "db/WorkUnit.h"
#include "db/embedded/EmbeddedDriver.h"
#include "services/Contracts.h"
#include "ui/MessageHub.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>

#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

namespace r207host {

namespace {

// A function-local static: the loader fills it while the library's other statics may still be
// waiting for their initialisation.
QPointer<ModuleApplication>& application()
{
    static QPointer<ModuleApplication> instance;
    return instance;
}

ModuleApplication& loadedApplication()
{
    if (!application())
        throw std::runtime_error("O módulo R207 não está carregado: o programa hospedeiro precisa criar a QApplication "
                                 "antes de carregar a biblioteca, e LibExit encerra o uso do módulo.");
    return *application();
}

TDataModule_Library& dataModule()
{
    loadedApplication();
    if (!DataModule_Library)
        throw std::runtime_error("O módulo R207 já foi liberado por LibExit.");
    return *DataModule_Library;
}

// Code that runs while the object is being freed must find its reference already empty.
template <typename T>
void freeReference(T*& reference)
{
    std::unique_ptr<T> object(std::exchange(reference, nullptr));
}

// Frees a window before the entry point returns, unless it was handed on or its owner went first.
class WindowReleaser {
public:
    explicit WindowReleaser(QDialog* window) : window_(window) {}
    ~WindowReleaser() { std::unique_ptr<QDialog> doomed(window_.data()); }
    WindowReleaser(const WindowReleaser&) = delete;
    WindowReleaser& operator=(const WindowReleaser&) = delete;

    QDialog* get() const { return window_.data(); }
    QDialog* release() { return std::exchange(window_, nullptr).data(); }

private:
    QPointer<QDialog> window_;
};

// In creation order: the lookup dialogs, the error dialog.
void freeSharedDialogs()
{
    freeReference(F_PesquisaGlobal);
    freeReference(F_PesquisaGlobal2);
    freeReference(F_PesquisaGlobal5);
    freeReference(F_PesquisaGlobal5Report);
    freeReference(F_Erro);
}

// In creation order: the dialogs, then the data module.
void freeSharedObjects()
{
    freeSharedDialogs();
    freeReference(DataModule_Library);
}

int languageOf(const db::Database& database)
{
    bool ok = false;
    const int language = database.paramValue(QStringLiteral("LANGUAGE")).trimmed().toInt(&ok);
    return ok ? language : 1;
}

} // namespace

void loadModule()
{
    // The service contracts are part of the library's own initialisation, ahead of everything
    // else; registering is idempotent, so a reloaded module finds them in place.
    services::registerContracts();
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    application() = new ModuleApplication(QCoreApplication::instance());
    // Widgets must not outlive the host's QApplication, as they would if the host's event loop ended
    // (its last window closed, a logout) and it quit without unloading the module. The shared dialogs
    // go with their references, so that a LibExit after the loop finds nothing to free twice.
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, application(), [] {
        freeSharedDialogs();
        application()->closeWindows();
    });
    try {
        db::embedded::installDriver();
        // The widget set needs no deferred initialisation of its own.
        F_PesquisaGlobal = new TF_PesquisaGlobal(application()->ownerWindow());
        F_PesquisaGlobal2 = new TF_PesquisaGlobal2(application()->ownerWindow());
        F_PesquisaGlobal5 = new TF_PesquisaGlobal5(application()->ownerWindow());
        F_PesquisaGlobal5Report = new TF_PesquisaGlobal5Report(application()->ownerWindow());
        F_Erro = new TF_Erro(application()->ownerWindow());
        DataModule_Library = new TDataModule_Library(application());
        db::formatSettings().shortDatePattern = QStringLiteral("dd/MM/yyyy");
    } catch (...) {
        // Half a module is no module: the entry points then say it is not loaded.
        unloadModule();
        throw;
    }
}

void unloadModule()
{
    // A load that failed half way, or an unload without LibExit, must not leave the module-wide
    // references pointing into the freed application object.
    freeSharedObjects();
    std::unique_ptr<ModuleApplication> doomed(application().data());
    application() = nullptr;
}

void syncDatabase(qint32 handle)
{
    TDataModule_Library& module = dataModule();
    loadedApplication().ownerWindow();
    loadedApplication().setExceptionHandler([](const std::exception& error) {
        if (F_Erro)
            F_Erro->Translate(application(), error);
        else
            ui::error(QString::fromUtf8(error.what()));
    });
    db::Database& database = *module.Database1;
    database.closeDataSets();
    database.close();
    // Binding 0 would leave the database to log in by itself on the next query, and the import
    // below would then read another session's rows as if they were the host's.
    if (handle == 0)
        throw db::DatabaseError(QStringLiteral("Invalid database handle"));
    database.setHandle(handle);
    const QString parameters = ImportaParametrosSessao();
    // The parameter list can only change while no handle is bound.
    database.setHandle(0);
    database.setParamsText(parameters);
    database.setHandle(handle);
    module.siLangDispatcher_Main->setActiveLanguage(languageOf(database));
}

void openReport(bool modal)
{
    dataModule();
    // Creating the form and reading the server's clock are one unit of work; the open form's actions
    // are units of their own, so the unit ends before the form shows.
    std::optional<db::WorkUnit> unit(std::in_place);
    auto* created = new TF_RRelatorioSaldoEstoqueV2(loadedApplication().ownerWindow());
    WindowReleaser form(created);
    // The form created last; overwritten by each call.
    F_RRelatorioSaldoEstoqueV2 = created;
    const QDateTime server = RetornaDataHoraServidor();
    const QDateTime workstation = QDateTime::currentDateTime();
    unit.reset();
    if (!modal) {
        // Each call makes a new form and nothing can show a closed one again, so closing frees
        // it: kept hidden until the unload, every use of the report in a long session would keep
        // a whole form and its last report's pages. Open forms go with the module at unload.
        created->setAttribute(Qt::WA_DeleteOnClose);
        form.release()->show();
        return;
    }
    if (serverClockTooFar(server, workstation)) {
        ui::warning(QStringLiteral("Data/hora do servidor é muito diferente do computador local."));
        return;
    }
    ui::showModal(*form.get());
}

void releaseModule()
{
    ModuleApplication& app = loadedApplication();
    freeSharedObjects();
    // The widget set needs no finalisation; the freed error dialog's handler must not outlive it.
    app.setExceptionHandler(nullptr);
}

} // namespace r207host
