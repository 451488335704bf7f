// r207host: logs in to the host's database, loads the report module, lends it the connection and
// offers the report. With --pdf, or without a display, it runs the report's form offscreen and
// writes the report to a PDF file.

#include "app/host/ExitStatus.h"
#include "app/host/FirstStart.h"
#include "app/host/HeadlessHost.h"
#include "app/host/HeadlessResponder.h"
#include "app/host/HostLogin.h"
#include "app/host/HostOptions.h"
#include "app/host/HostWindow.h"
#include "app/host/LoadedModule.h"
#include "app/host/OutputFolder.h"
#include "app/host/ProgressLine.h"
#include "app/host/RuntimeFolder.h"
#include "app/host/StopSignals.h"

#include "cli/CommandLine.h"
#include "data/ModuleConfig.h"
#include "ui/MessageHub.h"

#include <QApplication>
#include <QDir>
#include <QTextStream>

#include <cstdio>
#include <optional>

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

int stoppedWithWindows(int signal) {
    std::fprintf(stderr, "r207host: stopped by %s; windows closed\n", signalName(signal));
    return exitStatusForSignal(signal);
}

// The host with a window. A stop signal (a desktop session's logout sends SIGTERM, a closed
// terminal SIGHUP) closes every window, nested modal ones first, unloads the module and ends with
// the signal's status; from then on nothing waits for an answer.
int runWithWindow(QApplication& application, const HostOptions& options, StopSignals& stops) {
    ProgressLine progress(stderr);
    std::optional<HeadlessResponder> nobodyAnswers;
    const QObject stopping;
    QObject::connect(&stops, &StopSignals::stopRequested, &stopping, [&](int signal) {
        if (!nobodyAnswers)
            nobodyAnswers.emplace(QString(), stderr, progress);
        QApplication::closeAllWindows();
        QCoreApplication::exit(exitStatusForSignal(signal));
    });

    const PersonalDemo made = offerPersonalDemo(options);
    if (!made.createdConfig.isEmpty())
        QTextStream(stdout) << personalDemoSummary(made) << Qt::endl;
    if (StopSignals::received())
        return stoppedWithWindows(StopSignals::received());
    const ModuleConfig config = loadModuleConfig();
    const HostLoginSettings settings = hostLoginSettings(options, config);
    HostLogin login(settings, config);
    QTextStream(stdout) << loginSummary(settings) << Qt::endl;
    if (StopSignals::received())
        return stoppedWithWindows(StopSignals::received());

    LoadedModule module(options.modulePath);
    module.DBSync(0, login.handle(), 0);
    int status = exit_status::written;
    {
        HostWindow window(module, QStringLiteral("%1 — %2, empresa %3")
                                      .arg(settings.databasePath, settings.userName.toUpper())
                                      .arg(settings.company));
        window.show();
        status = application.exec();
    }
    module.LibExit();
    return StopSignals::received() ? stoppedWithWindows(StopSignals::received()) : status;
}

int run(QApplication& application, const HostOptions& options, bool windowless, StopSignals& stops) {
    if (options.createDemo) {
        QTextStream(stdout) << personalDemoSummary(createPersonalDemo()) << Qt::endl;
        return exit_status::written;
    }
    return windowless ? runWithoutWindow(options, stops) : runWithWindow(application, options, stops);
}

} // namespace

int main(int argc, char* argv[]) {
    // From the first instruction to the last clean-up a stop signal is the program's to handle.
    StopSignals::holdUntilCaught();
    QTextStream errors(stderr);
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    HostOptions options;
    try {
        options = parseHostOptions(arguments);
    } catch (const HostOptionsError& error) {
        errors << "r207host: " << error.what() << '\n' << hostUsage();
        return exit_status::badOptions;
    }
    if (options.help) {
        QTextStream(stdout) << hostUsage();
        return exit_status::written;
    }
    if (options.version) {
        QTextStream(stdout) << cli::versionLine(QStringLiteral("r207host")) << '\n';
        return exit_status::written;
    }
    const bool headless =
        options.createDemo || !options.pdfPath.isEmpty() || !options.xlsxPath.isEmpty() || !hasDisplay();
    if (headless && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!headless && (!options.report.isEmpty() || options.retryFor > 0)) {
        errors << "r207host: the report options and --retry-for belong to a run without a window; add --pdf FILE "
                  "or --xlsx FILE\n"
               << hostUsage();
        return exit_status::badOptions;
    }

    int status = exit_status::written;
    {
        const PrivateRuntimeFolder runtimeFolder;
        QApplication application(argc, argv);
        StopSignals stops;
        if (options.modulePath.isEmpty())
            options.modulePath = moduleBesideProgram();
        const bool windowless = headless || QApplication::platformName() == QLatin1String("offscreen");
        // Without a window nobody answers, from here to the application's end.
        ProgressLine progress(stderr);
        std::optional<HeadlessResponder> nobodyAtTheScreen;
        if (windowless)
            nobodyAtTheScreen.emplace(QString(), stderr, progress);
        // Started from the desktop menu nobody reads standard error: the reason also gets a box.
        const auto tell = [&](const char* reason) {
            errors << "r207host: " << reason << '\n';
            errors.flush();
            if (!windowless && !StopSignals::received())
                ui::error(QString::fromUtf8(reason), QStringLiteral("R207 - Rastreabilidade Saldo Estoque"));
        };
        try {
            status = run(application, options, windowless, stops);
        } catch (const HostOptionsError& error) {
            tell(error.what());
            errors << hostUsage();
            status = exit_status::badOptions;
        } catch (const OutputPathError& error) {
            tell(error.what());
            status = exit_status::badOptions;
        } catch (const std::exception& error) {
            // A question a stop signal closed unanswered ends the start as the signal asked.
            if (!windowless && StopSignals::received()) {
                status = stoppedWithWindows(StopSignals::received());
            } else {
                tell(error.what());
                status = serverUnavailable(QString::fromUtf8(error.what())) ? exit_status::tryLater
                                                                            : exit_status::reportMessage;
            }
        }
        // The clean-up below runs to its end: a signal from here on waits, unheard.
        StopSignals::holdUntilCaught();
    }
    // A run a signal stopped ends as the signal ends a process, once the module, the application
    // and the runtime folder are gone.
    if (status > exitStatusForSignal(0))
        endBySignal(status - exitStatusForSignal(0));
    return status;
}
