// r207host: logs in to the host's database, loads the report module, lends it the connection and
// offers the report. With --pdf, or without a display, it runs the report's form offscreen and
// writes the report to a PDF file.

#include "app/host/FirstStart.h"
#include "app/host/HeadlessExport.h"
#include "app/host/HeadlessReport.h"
#include "app/host/HostLogin.h"
#include "app/host/HostOptions.h"
#include "app/host/HostWindow.h"
#include "app/host/LoadedModule.h"
#include "app/host/RuntimeFolder.h"
#include "app/host/StopSignals.h"

#include "cli/CommandLine.h"
#include "data/ModuleConfig.h"
#include "ui/MessageHub.h"

#include <QApplication>
#include <QDir>
#include <QTextStream>

namespace {

// The module sits at the same place relative to the program in the build tree and when installed,
// wherever the installed tree was moved.
QString moduleBesideProgram() {
    return QDir::cleanPath(
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral(R207_MODULE_FROM_PROGRAM)));
}

bool hasDisplay() {
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

int run(QApplication& application, const HostOptions& options, bool headless) {
    QTextStream out(stdout);
    if (options.createDemo) {
        out << personalDemoSummary(createPersonalDemo()) << Qt::endl;
        return 0;
    }
    if (!headless) {
        const PersonalDemo made = offerPersonalDemo(options);
        if (!made.createdConfig.isEmpty())
            out << personalDemoSummary(made) << Qt::endl;
    }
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
        LoadedModule module(options.modulePath.isEmpty() ? moduleBesideProgram() : options.modulePath);
        module.DBSync(0, login.handle(), 0);
        if (headless) {
            const QString pdfPath = options.pdfPath.isEmpty() ? QStringLiteral("r207.pdf") : options.pdfPath;
            const HeadlessReportRun headlessRun{options.report, options.company, pdfPath};
            result = options.xlsxPath.isEmpty() ? runHeadlessReport(module, headlessRun)
                                                : runHeadlessExport(module, headlessRun, options.xlsxPath);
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

int main(int argc, char* argv[]) {
    QTextStream errors(stderr);
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    HostOptions options;
    try {
        options = parseHostOptions(arguments);
    } catch (const HostOptionsError& error) {
        errors << "r207host: " << error.what() << '\n' << hostUsage();
        return 2;
    }
    if (options.help) {
        QTextStream(stdout) << hostUsage();
        return 0;
    }
    if (options.version) {
        QTextStream(stdout) << cli::versionLine(QStringLiteral("r207host")) << '\n';
        return 0;
    }
    const bool headless =
        options.createDemo || !options.pdfPath.isEmpty() || !options.xlsxPath.isEmpty() || !hasDisplay();
    if (headless && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!headless && !options.report.isEmpty()) {
        errors
            << "r207host: the report options fill the form of a run without a window; add --pdf FILE or --xlsx FILE\n"
            << hostUsage();
        return 2;
    }

    int status = 0;
    {
        const PrivateRuntimeFolder runtimeFolder;
        QApplication application(argc, argv);
        const bool windowless = headless || QApplication::platformName() == QLatin1String("offscreen");
        // Started from the desktop menu nobody reads standard error: the reason also gets a box.
        const auto tell = [&](const char* reason) {
            errors << "r207host: " << reason << '\n';
            errors.flush();
            if (!windowless)
                ui::error(QString::fromUtf8(reason), QStringLiteral("R207 - Rastreabilidade Saldo Estoque"));
        };
        try {
            status = run(application, options, windowless);
        } catch (const HostOptionsError& error) {
            tell(error.what());
            errors << hostUsage();
            status = 2;
        } catch (const std::exception& error) {
            tell(error.what());
            status = 1;
        }
    }
    // A run a signal stopped ends as the signal ends a process, once the module, the application
    // and the runtime folder are gone.
    if (status > exitStatusForSignal(0))
        endBySignal(status - exitStatusForSignal(0));
    return status;
}
