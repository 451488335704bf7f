#pragma once
// The report module loaded with dlopen, its entry points found by name. Unloads on destruction;
// LibExit must have been called by then.

#include "host/R207Module.h"

#include <QString>

#include <stdexcept>

class ModuleLoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class LoadedModule {
public:
    // Fails with dlerror()'s text when the library or one of its entry points is missing.
    explicit LoadedModule(const QString& path);
    ~LoadedModule();
    LoadedModule(const LoadedModule&) = delete;
    LoadedModule& operator=(const LoadedModule&) = delete;

    DBSyncFunction DBSync = nullptr;
    Ex_F_RRelatorioSaldoEstoqueV2Function Ex_F_RRelatorioSaldoEstoqueV2 = nullptr;
    LibExitFunction LibExit = nullptr;

private:
    void* symbol(const char* name);

    void* handle_ = nullptr;
};
