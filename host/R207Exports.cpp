// The library's only visible symbols, and the code that runs when it is loaded and unloaded.

#include "host/ModuleLifecycle.h"
#include "host/R207Module.h"

#include "ui/Guard.h"

#include <exception>

#define R207_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

struct ModuleLoader {
    // Nothing may escape the loader: dlopen cannot pass an exception on. The reason reaches the
    // person through the plain error message, and the entry points then refuse to run.
    ModuleLoader()
    {
        try {
            r207host::loadModule();
        } catch (const std::exception& error) {
            ui::handleException(error);
        }
    }
    ~ModuleLoader() { r207host::unloadModule(); }
    ModuleLoader(const ModuleLoader&) = delete;
    ModuleLoader& operator=(const ModuleLoader&) = delete;
};

const ModuleLoader loader;

} // namespace

R207_EXPORT void DBSync(std::int32_t, std::int32_t handle, std::int32_t)
{
    r207host::syncDatabase(handle);
}

R207_EXPORT void Ex_F_RRelatorioSaldoEstoqueV2(std::int32_t, std::uint8_t modal)
{
    r207host::openReport(modal != 0);
}

R207_EXPORT void LibExit()
{
    r207host::releaseModule();
}
