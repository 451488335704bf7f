// r207host: logs in to the host's database, loads the report module, lends it the connection and
// offers the report. Without a display it runs the same path headless and says what it checked.

#include "app/host/HostLogin.h"
#include "app/host/HostOptions.h"
#include "app/host/HostWindow.h"
#include "app/host/LoadedModule.h"

#include "data/ModuleConfig.h"

#include <QApplication>
#include <QTextStream>

#include <memory>

namespace {

bool hasDisplay()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

int run(QApplication& application, const HostOptions& options, bool headless)
{
    QTextStream out(stdout);
    const ModuleConfig config = loadModuleConfig();
    HostLoginSettings settings;
    settings.databasePath = options.databasePath.isEmpty() ? config.serviceName : options.databasePath;
    settings.userName = options.userName.isEmpty() ? config.userName : options.userName;
    settings.company = options.company;
    settings.language = options.language;
    if (settings.databasePath.isEmpty() || settings.userName.isEmpty())
        throw HostOptionsError("choose the database and the user with --db and --user or in the module configuration");

    HostLogin login(settings, config);
    out << "Logged in to " << settings.databasePath << " as " << settings.userName.toUpper() << ", company "
        << settings.company << Qt::endl;

    int result = 0;
    {
        LoadedModule module(options.modulePath);
        module.DBSync(0, login.handle(), 0);
        if (headless) {
            module.Ex_F_RRelatorioSaldoEstoqueV2(0, 0);
            out << "No display: the report to PDF arrives with the report form. Checked the login, DBSync, "
                   "the report entry point (modeless), LibExit and the unload."
                << Qt::endl;
        } else {
            HostWindow window(module, QStringLiteral("%1 — %2, empresa %3")
                                          .arg(settings.databasePath, settings.userName.toUpper())
                                          .arg(settings.company));
            window.show();
            result = application.exec();
        }
        module.LibExit();
    }
    return result;
}

} // namespace

int main(int argc, char* argv[])
{
    const bool headless = !hasDisplay() && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
    if (headless)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QTextStream errors(stderr);
    try {
        const HostOptions options = parseHostOptions(QApplication::arguments().mid(1));
        if (options.help) {
            QTextStream(stdout) << hostUsage();
            return 0;
        }
        return run(application, options, headless || QApplication::platformName() == QLatin1String("offscreen"));
    } catch (const HostOptionsError& error) {
        errors << error.what() << '\n' << hostUsage();
        return 2;
    } catch (const std::exception& error) {
        errors << "r207host: " << error.what() << '\n';
        return 1;
    }
}
