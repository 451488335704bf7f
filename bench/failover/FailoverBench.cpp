// failover_bench [--runs N] [--scale BOXES]
//
// Each run starts a primary and a streaming standby of its own on loopback (scripts/pg-cluster.sh),
// makes the plant database with demo data (BOXES boxes, default 20000), logs a workstation in (role,
// national settings, company) and runs the R207 balance query as the form does (staging, query).
// Then the primary is stopped at once (-m immediate) and the standby promoted. Timed from the end of
// the promotion to the report's first row, which its first page waits for:
//   - ours: the open session's next report (noticing the loss, logging in again through the service
//     name that lists both servers, setting the session up again, staging, query);
//   - baseline: a workstation that logs in anew on the promoted server and runs the same report, as
//     a restarted program would at best (the program's own start left out).
// The open session goes first, so the baseline meets a server whose caches it warmed; best and median
// of the runs, each on a new pair.

#include "ServerPair.h"

#include "data/SessionSetup.h"
#include "hostdb/HostDatabase.h"
#include "hostdb/postgres/ServerHostDatabase.h"
#include "reports/r207/BalanceProgress.h"
#include "reports/r207/BalanceQuery.h"
#include "reports/r207/ListStaging.h"

#include "db/Database.h"
#include "db/Query.h"
#include "db/WorkUnit.h"
#include "db/postgres/PostgresDriver.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QUuid>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

struct Plant {
    QString service;
    QString password;
    QString rolePassword;
};

std::unique_ptr<db::Database> login(const Plant& plant, const QString& alias) {
    auto database = std::make_unique<db::Database>();
    database->setDatabaseName(alias);
    database->setParams({QStringLiteral("SERVER NAME=") + plant.service, QStringLiteral("USER NAME=SUPERVISOR"),
                         QStringLiteral("PASSWORD=") + plant.password});
    const QString rolePassword = plant.rolePassword;
    database->setAfterConnect(
        [alias, rolePassword](db::Database&) { setUpSession(alias, QStringLiteral("ORVEX_USER"), rolePassword, 1); });
    database->open();
    return database;
}

// The report as the form's action runs it, up to its first row. The module's routines stage on "Data_Base".
void reportFirstRow() {
    const db::WorkUnit unit;
    stageNumberList(QString(), 1);
    stageNumberList(QString(), 2);
    BalanceProgress progress;
    db::Query query;
    query.setDatabaseName(QStringLiteral("Data_Base"));
    query.sql().setStrings(partedBalanceQueryLines());
    BalanceQueryParameters parameters;
    parameters.codigoEmpresa = 1;
    parameters.dataBase = QDate::currentDate();
    parameters.dataInicial = QDate::currentDate().addDays(-30);
    parameters.dataFinal = QDate::currentDate();
    openBalanceQuery(query, parameters, progress);
}

double secondsOf(const std::function<void()>& work) {
    QElapsedTimer clock;
    clock.start();
    work();
    return double(clock.nsecsElapsed()) / 1e9;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    int runs = 3;
    qint64 boxes = 20000;
    const QStringList arguments = application.arguments();
    for (int i = 1; i + 1 < arguments.size(); i += 2) {
        if (arguments[i] == QLatin1String("--runs"))
            runs = std::max(1, arguments[i + 1].toInt());
        else if (arguments[i] == QLatin1String("--scale"))
            boxes = arguments[i + 1].toLongLong();
    }
    db::postgres::installDriver();
    std::vector<double> ours;
    std::vector<double> baseline;
    try {
        for (int run = 0; run < runs; ++run) {
            server_session::ServerPair pair;
            Plant plant{QStringLiteral("host=127.0.0.1,127.0.0.1 port=%1,%2 dbname=plant "
                                       "target_session_attrs=read-write")
                            .arg(pair.primaryPort(), pair.standbyPort()),
                        QStringLiteral("P") + QUuid::createUuid().toString(QUuid::Id128),
                        QStringLiteral("R") + QUuid::createUuid().toString(QUuid::Id128)};
            hostdb::DemoOptions demo;
            demo.boxCount = boxes;
            hostdb::server::createServerHostDatabase(
                {pair.primary() + QStringLiteral(" dbname=plant"), plant.password, plant.rolePassword, demo});
            auto open = login(plant, QStringLiteral("Data_Base"));
            reportFirstRow();
            pair.killPrimary();
            pair.promoteStandby();
            ours.push_back(secondsOf(reportFirstRow));
            baseline.push_back(secondsOf([&] {
                // The module's routines name "Data_Base": the fresh workstation takes the alias over.
                open->close();
                open->setDatabaseName(QString());
                const auto anew = login(plant, QStringLiteral("Data_Base"));
                reportFirstRow();
            }));
            std::printf("run %d: open session %.3f s, fresh login %.3f s\n", run + 1, ours.back(), baseline.back());
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "failover_bench: %s\n", error.what());
        return 1;
    }
    const double best = *std::min_element(ours.begin(), ours.end());
    const double bestBaseline = *std::min_element(baseline.begin(), baseline.end());
    std::printf("promotion to the next report's first row, %d runs of %lld boxes (best / median):\n", runs,
                static_cast<long long>(boxes));
    std::printf("  open session, found the server again: %.3f / %.3f s\n", best, median(ours));
    std::printf("  baseline, a fresh login:              %.3f / %.3f s\n", bestBaseline, median(baseline));
    std::printf("  ratio (best): %.2fx\n", best / bestBaseline);
    return 0;
}
