// stability_bench [--reports N] [--reloads N] [--scale BOXES] [--db PATH]
//
// The module over a long session of its host, in two phases on one demo database (or, with --db,
// one made by "orvexdb create", passwords from ORVEXDB_PASSWORD and ORVEXDB_ROLE_PASSWORD):
//   1. loaded once and bound to the host's connection, the R207 report run without a display to
//      a PDF file N times (default 200);
//   2. unloaded and loaded again N times (default 200): each cycle loads the library, binds it,
//      opens two modeless report forms, closes one of them, lets the event loop run, then calls
//      LibExit and dlclose with the other still open.
// Each phase prints its resident memory after the warm-up and at the end, and the growth per
// cycle of its first half (the baseline) and of its second half. The run fails when the second
// half of a phase with enough cycles grows by more than kGrowthBoundKiB per cycle, when a reload
// does not give a freshly built module, or when an unloaded module leaves a window or an object
// on the host's application behind. It also says whether dlclose takes the library out of the
// process.

#include "BenchDatabase.h"
#include "ProcessMemory.h"
#include "ResidentGrowth.h"

#include "app/host/HeadlessReport.h"
#include "app/host/HeadlessResponder.h"
#include "app/host/HostLogin.h"
#include "app/host/LoadedModule.h"
#include "app/host/StopSignals.h"
#include "app/host/ProgressLine.h"

#include "data/U_Datamodule_Library.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace {

// A report form kept after use adds about 1.1 MiB of resident memory (0.5 MiB of heap) even
// before it prints, and one that keeps its last report's pages more; the bound is a sixteenth of
// that. What stays below it is Qt's own bounded caches filling (the pixmap cache of the forms'
// icons) and the allocator settling: a few KiB per cycle.
constexpr double kGrowthBoundKiB = 64;
// Halves shorter than this tell noise from growth too poorly to be judged; they are only printed.
constexpr int kJudgedCycles = 40;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

int cycleOption(const QStringList& args, const char* name) {
    return std::max(3, bench::option(args, QString::fromLatin1(name), QStringLiteral("200")).toInt());
}

// Lets the event loop run as the host's would between two requests, deferred deletions included.
void runEventLoop() {
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QList<QWidget*> reportForms() {
    QList<QWidget*> forms;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == QLatin1String("F_RRelatorioSaldoEstoqueV2"))
            forms << window;
    return forms;
}

// What the module leaves with the host's application: windows, and its application object (named
// "Application", the owner of everything else it creates). After an unload both must be as before
// the load. Qt's own helpers that the widgets create once (style, gesture manager) are not counted.
struct HostFootprint {
    qsizetype windows = QApplication::topLevelWidgets().size();
    qsizetype moduleApplications =
        qApp->findChildren<QObject*>(QStringLiteral("Application"), Qt::FindDirectChildrenOnly).size();

    void expectSameAs(const HostFootprint& before, int cycle) const {
        if (windows != before.windows || moduleApplications != before.moduleApplications)
            throw std::runtime_error(QStringLiteral("after unload %1 the host holds %2 windows and %3 module "
                                                    "application objects, %4 and %5 before the module was loaded")
                                         .arg(cycle)
                                         .arg(windows)
                                         .arg(moduleApplications)
                                         .arg(before.windows)
                                         .arg(before.moduleApplications)
                                         .toStdString());
    }
};

// A phase fails when its second half grows by more than the bound per cycle.
bool judge(const stability::ResidentGrowth& growth) {
    if (kAddressSanitizer) {
        std::printf("  not judged: AddressSanitizer's quarantine keeps freed memory resident\n");
        return true;
    }
    if (growth.secondHalfCycles() < kJudgedCycles) {
        std::printf("  not judged: fewer than %d cycles in the second half\n", kJudgedCycles);
        return true;
    }
    const bool flat = growth.secondHalfPerCycle() <= kGrowthBoundKiB;
    std::printf("  %s: bound %.0f KiB per cycle over the second half\n", flat ? "flat" : "GROWS", kGrowthBoundKiB);
    return flat;
}

stability::ResidentGrowth reportRuns(LoadedModule& module, int cycles, const QString& pdf) {
    stability::ResidentGrowth growth(cycles);
    StopSignals stops;
    for (int cycle = 1; cycle <= cycles; ++cycle) {
        if (runHeadlessReport(module, {{}, 1, pdf}, stops) != 0)
            throw std::runtime_error("report run " + std::to_string(cycle) + " wrote no file");
        runEventLoop();
        growth.sample();
    }
    return growth;
}

void reloadCycle(const QString& modulePath, HostLogin& login, const HostFootprint& before, int cycle) {
    {
        LoadedModule module(modulePath);
        // A library that dlclose left in place would not run its load steps again, and LibExit
        // cleared the data module of the previous cycle.
        if (!DataModule_Library)
            throw std::runtime_error("load " + std::to_string(cycle) + " built no data module");
        login.writeSessionRows();
        module.DBSync(0, login.handle(), 0);
        module.Ex_F_RRelatorioSaldoEstoqueV2(0, 0);
        module.Ex_F_RRelatorioSaldoEstoqueV2(0, 0);
        runEventLoop();
        const QList<QWidget*> forms = reportForms();
        if (forms.size() != 2)
            throw std::runtime_error("load " + std::to_string(cycle) + " shows " + std::to_string(forms.size()) +
                                     " report forms after two modeless calls");
        forms.first()->close();
        runEventLoop();
        module.LibExit();
    }
    runEventLoop();
    HostFootprint().expectSameAs(before, cycle);
}

stability::ResidentGrowth reloads(const QString& modulePath, HostLogin& login, const HostFootprint& before,
                                  int cycles) {
    stability::ResidentGrowth growth(cycles);
    for (int cycle = 1; cycle <= cycles; ++cycle) {
        reloadCycle(modulePath, login, before, cycle);
        growth.sample();
    }
    return growth;
}

double seconds(const QElapsedTimer& timer) {
    return double(timer.elapsed()) / 1000.0;
}

} // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QStringList args = application.arguments();
    const int reportCycles = cycleOption(args, "reports");
    const int reloadCycles = cycleOption(args, "reloads");
    const QString modulePath = QStringLiteral(R207_MODULE_FILE);

    try {
        QTemporaryDir dir;
        const bench::BenchDatabase database = bench::benchDatabase(args, dir, 20000);
        const std::unique_ptr<HostLogin> login = bench::supervisorLogin(database);
        const HostFootprint before;
        QElapsedTimer timer;

        timer.start();
        stability::ResidentGrowth reportGrowth = [&] {
            LoadedModule module(modulePath);
            module.DBSync(0, login->handle(), 0);
            stability::ResidentGrowth growth = reportRuns(module, reportCycles, dir.filePath(QStringLiteral("r.pdf")));
            module.LibExit();
            return growth;
        }();
        std::printf("\n");
        reportGrowth.print("report runs on one loaded module");
        std::printf("  %.1f s\n", seconds(timer));
        bool flat = judge(reportGrowth);
        runEventLoop();
        HostFootprint().expectSameAs(before, 0);

        // The host's own messages during the reloads: none is expected, any goes to standard error.
        ProgressLine progress(stderr);
        HeadlessResponder responder(dir.filePath(QStringLiteral("none.pdf")), stderr, progress);
        timer.restart();
        const stability::ResidentGrowth reloadGrowth = reloads(modulePath, *login, before, reloadCycles);
        reloadGrowth.print("unload and reload with two modeless forms open");
        std::printf("  %.1f s\n", seconds(timer));
        flat = judge(reloadGrowth) && flat;
        std::printf("after dlclose the module is %s\n",
                    stability::isMapped(modulePath) ? "still mapped (dlclose kept it)" : "unmapped");
        return flat ? 0 : 1;
    } catch (const std::exception& error) {
        std::printf("failed: %s\n", error.what());
        return 1;
    }
}
