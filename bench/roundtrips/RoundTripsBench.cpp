// roundtrips_bench [--pg CONNINFO] [--scale BOXES] [--seed S] [--folder DIR] [--runs N] [--delays 10,50]
//
// The server is a superuser's key=value connection string, from --pg or else R207_BENCH_PG. Makes
// (or reuses) the demo data on it (default 200,000 boxes), then reaches it through loopback proxies
// of this program's own that hold back each direction for half of a round trip: none (the
// baseline) and each of the given ones, in milliseconds. Through each, in turns, N times:
//   - the host program's headless report (r207host --pdf, company 1, the last 30 days of the data),
//     login to exit, in a child process;
//   - in this process, after a login through the proxy, the click on "&Visualiza" of an open R207
//     form to the preview's first page and to its last.
// Prints the best times, what each delay adds to the baseline's, and how many statements the
// server was asked to run and how many round trips the client waited for.

#include "BenchDatabase.h"
#include "DelayingProxy.h"
#include "PreviewClick.h"
#include "ServerBenchDatabase.h"

#include "app/host/HostLogin.h"
#include "app/host/LoadedModule.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

struct Measure {
    std::vector<double> seconds;
    bench::DelayingProxy::Counts counts; // of the last run
    double best() const { return *std::min_element(seconds.begin(), seconds.end()); }
};

struct Link {
    int roundTripMs = 0;
    std::unique_ptr<bench::DelayingProxy> proxy;
    QString database; // the server database through the proxy
    Measure headless, firstPage, allPages;
};

// The server database's connection string pointed at the proxy. The proxy reads the protocol, so
// the link is plain.
QString throughProxy(const QString& server, quint16 port) {
    QString connection = server;
    connection.remove(QRegularExpression(QStringLiteral("\\b(host|hostaddr|port|sslmode|gssencmode)=\\S*")));
    return connection.simplified() +
           QStringLiteral(" host=127.0.0.1 port=%1 sslmode=disable gssencmode=disable").arg(port);
}

quint16 serverPort(const QString& server) {
    const QRegularExpressionMatch port = QRegularExpression(QStringLiteral("\\bport=(\\d+)")).match(server);
    return port.hasMatch() ? quint16(port.captured(1).toUInt()) : quint16(5432);
}

void runHeadless(Link& link, const bench::DemoPair& pair, const QTemporaryDir& folder) {
    link.proxy->takeCounts();
    QElapsedTimer timer;
    timer.start();
    const std::unique_ptr<QProcess> host = bench::startHostReport(QStringLiteral(R207_HOST_PROGRAM), link.database,
                                                                  pair, folder.filePath(QStringLiteral("r207.pdf")));
    host->waitForFinished(-1);
    if (host->exitStatus() != QProcess::NormalExit || host->exitCode() != 0)
        throw std::runtime_error("a report failed:\n" + host->readAll().toStdString());
    link.headless.seconds.push_back(double(timer.nsecsElapsed()) / 1e9);
    link.headless.counts = link.proxy->takeCounts();
}

void clickPreview(Link& link, LoadedModule& module, const bench::DemoPair& pair) {
    // The host's login for this link, handed to the module as the host hands it its session.
    const std::unique_ptr<HostLogin> login =
        bench::supervisorLogin({link.database, pair.ownerPassword, pair.rolePassword});
    module.DBSync(0, login->handle(), 0);
    ReportInput input;
    input.dataInicial = pair.madeOn.addDays(-30);
    input.dataFinal = pair.madeOn;
    input.dataBase = pair.madeOn;
    const bench::PreviewTiming t = bench::timePreviewClick(module, input, [&] { link.proxy->takeCounts(); });
    link.firstPage.counts = link.proxy->takeCounts();
    link.allPages.counts = link.firstPage.counts;
    link.firstPage.seconds.push_back(t.firstPageSeconds);
    link.allPages.seconds.push_back(t.allPagesSeconds);
}

void print(const char* what, const Link& link, const Measure& m, const Measure& baseline) {
    std::printf("  %-34s %3d ms: best %.3f s, %+.3f s against no delay; %d statements, %d round trips\n", what,
                link.roundTripMs, m.best(), m.best() - baseline.best(), m.counts.requests, m.counts.roundTrips);
}

} // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QStringList args = application.arguments();
    const int runs = std::max(1, bench::option(args, QStringLiteral("runs"), QStringLiteral("3")).toInt());
    try {
        QTemporaryDir output;
        const bench::DemoPair pair = bench::demoPair(args, 200000);
        std::vector<Link> links;
        links.push_back({});
        for (const QString& ms : bench::option(args, QStringLiteral("delays"), QStringLiteral("10,50")).split(','))
            links.push_back({ms.toInt(), {}, {}, {}, {}, {}});
        LoadedModule module(QStringLiteral(R207_MODULE_FILE));
        for (Link& link : links) {
            link.proxy = std::make_unique<bench::DelayingProxy>(serverPort(pair.server),
                                                                std::chrono::milliseconds(link.roundTripMs));
            link.database = throughProxy(pair.server, link.proxy->port());
        }
        for (int run = 0; run < runs; ++run) {
            for (Link& link : links) {
                runHeadless(link, pair, output);
                clickPreview(link, module, pair);
            }
        }
        module.LibExit();

        std::printf("company 1, %s .. %s, best of %d in turns, through a loopback proxy per round trip\n",
                    qPrintable(pair.madeOn.addDays(-30).toString(Qt::ISODate)),
                    qPrintable(pair.madeOn.toString(Qt::ISODate)), runs);
        const Link& baseline = links.front();
        for (const Link& link : links)
            print("headless report, login to exit", link, link.headless, baseline.headless);
        for (const Link& link : links)
            print("\"&Visualiza\" to the first page", link, link.firstPage, baseline.firstPage);
        for (const Link& link : links)
            print("\"&Visualiza\" to the last page", link, link.allPages, baseline.allPages);
        std::printf("goals at 50 ms: the headless report at most +1.0 s, the click at most +0.5 s\n");
    } catch (const std::exception& error) {
        std::fprintf(stderr, "roundtrips_bench: %s\n", error.what());
        return 1;
    }
    return 0;
}
