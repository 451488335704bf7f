/*
 * Opens the report module and resolves its three entry points before the constructor returns, so a
 * finished object holds non-null pointers, valid until its destructor unloads the library.
 */
#include "app/host/LoadedModule.h"

#include <QFile>

#include <dlfcn.h>

LoadedModule::LoadedModule(const QString& path) {
    handle_ = ::dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_)
        throw ModuleLoadError(std::string("cannot load the report module: ") + ::dlerror());
    // The destructor does not run when the constructor throws, so a failed lookup must close the
    // library here.
    try {
        DBSync = reinterpret_cast<DBSyncFunction>(symbol(kDBSyncSymbol));
        Ex_F_RRelatorioSaldoEstoqueV2 = reinterpret_cast<Ex_F_RRelatorioSaldoEstoqueV2Function>(symbol(kReportSymbol));
        LibExit = reinterpret_cast<LibExitFunction>(symbol(kLibExitSymbol));
    } catch (...) {
        ::dlclose(handle_);
        throw;
    }
}

LoadedModule::~LoadedModule() {
    ::dlclose(handle_);
}

void* LoadedModule::symbol(const char* name) {
    void* address = ::dlsym(handle_, name);
    if (!address)
        throw ModuleLoadError(std::string("the report module lacks its entry point ") + name);
    return address;
}
