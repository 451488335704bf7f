#include "app/host/HeadlessHost.h"

#include "app/host/ExitStatus.h"
#include "app/host/HeadlessExport.h"
#include "app/host/HeadlessReport.h"
#include "app/host/HeadlessResponder.h"
#include "app/host/HostLogin.h"
#include "app/host/HostOptions.h"
#include "app/host/LoadedModule.h"
#include "app/host/OutputFolder.h"
#include "app/host/ProgressLine.h"
#include "app/host/StopSignals.h"

#include "data/ModuleConfig.h"

#include "db/StatementProgress.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

using std::chrono::milliseconds;

// The first pause doubles after each try, up to the longest; a restart is over in seconds, a
// failover in tens of seconds.
constexpr milliseconds firstPause{1000};
constexpr milliseconds longestPause{60000};

struct Target {
    QString path;
    const char* nothingWritten;
};

Target targetOf(const HostOptions& options) {
    if (!options.xlsxPath.isEmpty())
        return {QFileInfo(options.xlsxPath).absoluteFilePath(), "no workbook written to"};
    const QString pdf = options.pdfPath.isEmpty() ? QStringLiteral("r207.pdf") : options.pdfPath;
    return {QFileInfo(pdf).absoluteFilePath(), "no report written to"};
}

// LibExit before the unload, however the run leaves the loaded module.
struct ModuleRelease {
    LoadedModule& module;
    ~ModuleRelease() { module.LibExit(); }
};

// One try: the login, the module, the report.
int attempt(const HostOptions& options, const HostLoginSettings& settings, const ModuleConfig& config,
            const Target& target, StopSignals& stops) {
    ProgressLine progress(stderr);
    // Before the login and gone after the unload: nothing the module shows outside the report's
    // own action waits for a person.
    HeadlessResponder startAnswers(QString(), stderr, progress);
    // A statement of the start (the binding, the form's opening) that waits on the server gives way
    // to a stop signal as the report's own statements do.
    const db::ScopedProgressHandler stoppable([] { return StopSignals::received() == 0; });
    const auto stopped = [&] { return stoppedBy(StopSignals::received(), target.nothingWritten, target.path); };
    try {
        HostLogin login(settings, config);
        std::printf("%s\n", loginSummary(settings).toLocal8Bit().constData());
        std::fflush(stdout);
        if (StopSignals::received())
            return stopped();
        LoadedModule module(options.modulePath);
        // A load that said anything failed: its entry points refuse to run, and the unload frees
        // whatever it had made.
        if (startAnswers.failed())
            return notWritten(startAnswers.serverLost(), false);
        const ModuleRelease release{module};
        if (StopSignals::received())
            return stopped();
        module.DBSync(0, login.handle(), 0);
        if (StopSignals::received())
            return stopped();
        if (startAnswers.failed())
            return notWritten(startAnswers.serverLost(), false);
        const HeadlessReportRun run{options.report, options.company, target.path};
        return options.xlsxPath.isEmpty() ? runHeadlessReport(module, run, stops)
                                          : runHeadlessExport(module, run, target.path, stops);
    } catch (const HostOptionsError&) {
        throw;
    } catch (const std::exception& error) {
        if (StopSignals::received())
            return stopped();
        const QString text = QString::fromUtf8(error.what());
        progress.clear();
        std::fprintf(stderr, "r207host: %s\n", text.toLocal8Bit().constData());
        return notWritten(serverUnavailable(text) || startAnswers.serverLost(), false);
    }
}

// False when a stop signal came first.
bool pauseUnlessStopped(StopSignals& stops, milliseconds pause) {
    if (StopSignals::received())
        return false;
    QEventLoop loop;
    QTimer::singleShot(pause, &loop, &QEventLoop::quit);
    QObject::connect(&stops, &StopSignals::stopRequested, &loop, &QEventLoop::quit);
    loop.exec();
    return StopSignals::received() == 0;
}

} // namespace

int runWithoutWindow(const HostOptions& options, StopSignals& stops) {
    const Target target = targetOf(options);
    checkOutputWritable(target.path);
    const ModuleConfig config = loadModuleConfig();
    const HostLoginSettings settings = hostLoginSettings(options, config);

    QElapsedTimer running;
    running.start();
    const milliseconds allowed{qint64(options.retryFor) * 1000};
    milliseconds pause = firstPause;
    for (;;) {
        const int status = attempt(options, settings, config, target, stops);
        const milliseconds left = allowed - milliseconds(running.elapsed());
        // Only a run that wrote nothing gets 75, so a try never follows written output.
        if (status != exit_status::tryLater || left <= milliseconds::zero())
            return status;
        const milliseconds wait = std::min(pause, left);
        std::fprintf(stderr, "r207host: the server is away; trying again in %.1f s\n", double(wait.count()) / 1000);
        std::fflush(stderr);
        if (!pauseUnlessStopped(stops, wait))
            return stoppedBy(StopSignals::received(), target.nothingWritten, target.path);
        pause = std::min(pause * 2, longestPause);
    }
}
