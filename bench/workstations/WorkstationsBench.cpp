// workstations_bench [--pg CONNINFO] [--scale BOXES] [--seed S] [--folder DIR] [--runs N] [--stations K]
//
// The server is a superuser's key=value connection string, from --pg or else R207_BENCH_PG. Makes
// (or reuses) the same demo data on the server and in a database file, then times the host program
// (r207host --pdf, company 1, the last 30 days of the data) in child processes:
//   - on the server against on the file, N runs each, in turns;
//   - K workstations (default 8) starting at once on the server against one alone: reports per
//     minute and the slowest report's time. Every run must end with exit code 0.

#include "ServerBenchDatabase.h"

#include "BenchDatabase.h"


#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

struct Run {
    QString database;
    const bench::DemoPair* pair;
};

// Starts the host programs together; each one's wall time, in seconds. A failed run stops the bench.
std::vector<double> runTogether(const Run& run, int count, const QTemporaryDir& folder) {
    std::vector<std::unique_ptr<QProcess>> hosts;
    std::vector<double> times;
    QEventLoop loop;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < count; ++i) {
        hosts.push_back(bench::startHostReport(QStringLiteral(R207_HOST_PROGRAM), run.database, *run.pair,
                                               folder.filePath(QStringLiteral("r207-%1.pdf").arg(i))));
        QObject::connect(hosts.back().get(), &QProcess::finished, &loop, [&] {
            times.push_back(double(timer.nsecsElapsed()) / 1e9);
            if (int(times.size()) == count)
                loop.quit();
        });
    }
    loop.exec();
    for (const auto& host : hosts)
        if (host->exitStatus() != QProcess::NormalExit || host->exitCode() != 0)
            throw std::runtime_error("a report failed (exit " + std::to_string(host->exitCode()) + "):\n" +
                                     host->readAll().toStdString());
    return times;
}

double best(const std::vector<double>& times) {
    return *std::min_element(times.begin(), times.end());
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    const QStringList args = application.arguments();
    const int runs = std::max(1, bench::option(args, QStringLiteral("runs"), QStringLiteral("3")).toInt());
    const int stations = std::max(1, bench::option(args, QStringLiteral("stations"), QStringLiteral("8")).toInt());
    try {
        QTemporaryDir output;
        const bench::DemoPair pair = bench::demoPair(args);
        const Run onServer{pair.server, &pair};
        const Run onFile{pair.file, &pair};

        std::vector<double> server, file;
        for (int i = 0; i < runs; ++i) {
            file.push_back(runTogether(onFile, 1, output).front());
            server.push_back(runTogether(onServer, 1, output).front());
        }
        std::printf("host program, 30 days of company 1 to PDF, best of %d: server %.2f s, file %.2f s, ratio %.2fx\n",
                    runs, best(server), best(file), best(server) / best(file));

        const double alone = best(server);
        const std::vector<double> together = runTogether(onServer, stations, output);
        const double slowest = *std::max_element(together.begin(), together.end());
        std::printf("%d workstations at once on the server: all %d reports done, %.1f reports per minute "
                    "(one alone: %.1f); slowest report %.2f s, one alone %.2f s, ratio %.2fx\n",
                    stations, stations, 60.0 * stations / slowest, 60.0 / alone, slowest, alone, slowest / alone);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "workstations_bench: %s\n", error.what());
        return 1;
    }
    return 0;
}
