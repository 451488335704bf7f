// The host program without a display when its server goes away or a stop signal comes, at each
// request it sends from its login to its exit (a proxy of the test's own stands for the server):
// every run ends within seconds, with the report written, with 75 and a message, or as the signal
// ends it; never with a partial file, and never leaving its runtime folder behind.

#include "RequestProxy.h"
#include "ServerPair.h"
#include "ServerRunSuite.h"

#include <poppler-document.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <atomic>
#include <csignal>
#include <functional>

namespace {

class ServerLoss : public ServerRun {
protected:
    static quint16 serverPort() { return keyword(QStringLiteral("port")).toUShort(); }

    QString target() const { return file(QStringLiteral("r207.pdf")); }
    QStringList runArguments(const QStringList& more = {}) const {
        return QStringList{QStringLiteral("--pdf"), target()} + more;
    }

    // A whole report that poppler reads.
    bool reportWritten() const {
        std::unique_ptr<poppler::document> pdf(poppler::document::load_from_file(target().toStdString()));
        return pdf && pdf->pages() > 0;
    }

    // The test's folder holds at most the report: no runtime folder, no half-written file.
    void expectNothingLeftBut(bool report) const {
        const QStringList left = QDir(work.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        EXPECT_EQ(left, report ? QStringList{QFileInfo(target()).fileName()} : QStringList())
            << left.join(' ').toStdString();
    }

    // The requests of a whole run that writes the report.
    int requestsOfAWholeRun() {
        RequestProxy proxy(serverPort(), [](int) { return RequestProxy::Action::Pass; });
        const HostRun run = runHost(workstationName(QString::number(proxy.port())), runArguments());
        EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
        QFile::remove(target());
        return proxy.requests();
    }
};

TEST_F(ServerLoss, GoneAtAnyRequestEndsWithTryLaterOrWithTheWrittenReport) {
    const int requests = requestsOfAWholeRun();
    ASSERT_GT(requests, 10);
    int triesLater = 0;
    for (int cut = 1; cut <= requests; ++cut) {
        SCOPED_TRACE("server gone at request " + std::to_string(cut) + " of " + std::to_string(requests));
        RequestProxy proxy(serverPort(), [cut](int request) {
            return request == cut ? RequestProxy::Action::GoDown : RequestProxy::Action::Pass;
        });
        QElapsedTimer took;
        took.start();
        const HostRun run = runHost(workstationName(QString::number(proxy.port())), runArguments());
        EXPECT_LT(took.elapsed(), 30000);
        if (run.exitCode == 0) {
            EXPECT_TRUE(reportWritten());
        } else {
            ++triesLater;
            EXPECT_FALSE(run.signalled);
            EXPECT_EQ(run.exitCode, 75) << run.errors.toStdString();
            EXPECT_FALSE(run.errors.trimmed().isEmpty()) << "a run that wrote nothing says why";
        }
        expectNothingLeftBut(run.exitCode == 0);
        QFile::remove(target());
    }
    // From the login to the last page the server is needed.
    EXPECT_GT(triesLater, requests / 2);
}

TEST_F(ServerLoss, AStopSignalAtAnyRequestEndsTheRunAsTheSignalDoes) {
    const int requests = requestsOfAWholeRun();
    ASSERT_GT(requests, 10);
    const int stopSignals[] = {SIGTERM, SIGINT, SIGHUP};
    const char* names[] = {"SIGTERM", "SIGINT", "SIGHUP"};
    int stopped = 0;
    for (int at = 1; at <= requests; ++at) {
        const int signal = stopSignals[at % 3];
        SCOPED_TRACE(std::string(names[at % 3]) + " at request " + std::to_string(at) + " of " +
                     std::to_string(requests));
        std::atomic<qint64> pid{0};
        RequestProxy proxy(serverPort(), [&](int request) {
            // The request waits until the signal is on its way: the run hears it while it waits
            // for the answer.
            if (request == at) {
                for (int wait = 0; pid == 0 && wait < 5000; ++wait)
                    QThread::usleep(1000);
                ::kill(pid_t(pid), signal);
            }
            return RequestProxy::Action::Pass;
        });
        QElapsedTimer took;
        took.start();
        const auto host = startHost(workstationName(QString::number(proxy.port())), runArguments());
        ASSERT_TRUE(host->waitForStarted());
        pid = host->processId();
        const HostRun run = finish(*host);
        // A login waiting for its server's answer ends first, within the connect timeout.
        EXPECT_LT(took.elapsed(), 15000);
        if (!run.signalled) {
            // The signal came once the last page was made: nothing was left to stop.
            EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
            EXPECT_TRUE(reportWritten());
        } else {
            ++stopped;
            EXPECT_EQ(run.exitCode, signal);
            EXPECT_TRUE(run.errors.contains(QStringLiteral("r207host: stopped by %1; no report written to %2")
                                                .arg(QLatin1String(names[at % 3]), target())))
                << run.errors.toStdString();
        }
        expectNothingLeftBut(!run.signalled);
        QFile::remove(target());
    }
    EXPECT_GT(stopped, requests / 2);
}

TEST_F(ServerLoss, RetryForOutlastsAnOutageAndGivesUpWhenItsTimeIsSpent) {
    const int requests = requestsOfAWholeRun();
    {
        // Gone in the middle of the run, back two seconds later.
        RequestProxy proxy(serverPort(), [cut = requests / 2](int request) {
            return request == cut ? RequestProxy::Action::GoDown : RequestProxy::Action::Pass;
        });
        const auto host = startHost(workstationName(QString::number(proxy.port())),
                                    runArguments({QStringLiteral("--retry-for"), QStringLiteral("60")}));
        for (int wait = 0; !proxy.down() && wait < 600; ++wait)
            host->waitForFinished(100);
        ASSERT_TRUE(proxy.down());
        host->waitForFinished(2000);
        proxy.comeBack();
        const HostRun run = finish(*host);
        EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
        EXPECT_TRUE(run.errors.contains(QLatin1String("trying again"))) << run.errors.toStdString();
        EXPECT_TRUE(reportWritten());
        expectNothingLeftBut(true);
        QFile::remove(target());
    }
    {
        // Gone for good: tries after 1 and 2 more seconds, and 75 once the 3 seconds are spent.
        RequestProxy proxy(serverPort(), [](int) { return RequestProxy::Action::GoDown; });
        QElapsedTimer took;
        took.start();
        const HostRun run = runHost(workstationName(QString::number(proxy.port())),
                                    runArguments({QStringLiteral("--retry-for"), QStringLiteral("3")}));
        EXPECT_EQ(run.exitCode, 75) << run.errors.toStdString();
        EXPECT_EQ(run.errors.count(QLatin1String("trying again")), 2) << run.errors.toStdString();
        EXPECT_GE(took.elapsed(), 3000);
        EXPECT_LT(took.elapsed(), 10000);
        expectNothingLeftBut(false);
    }
    {
        // A stop signal in a pause ends the run at once.
        RequestProxy proxy(serverPort(), [](int) { return RequestProxy::Action::GoDown; });
        const auto host = startHost(workstationName(QString::number(proxy.port())),
                                    runArguments({QStringLiteral("--retry-for"), QStringLiteral("600")}));
        QByteArray errors;
        host->setReadChannel(QProcess::StandardError);
        while (!errors.contains("trying again") && host->waitForReadyRead(30000))
            errors += host->readAllStandardError();
        ASSERT_TRUE(errors.contains("trying again")) << errors.toStdString();
        QElapsedTimer took;
        took.start();
        ::kill(pid_t(host->processId()), SIGTERM);
        const HostRun run = finish(*host);
        EXPECT_LT(took.elapsed(), 2000);
        EXPECT_TRUE(run.signalled);
        EXPECT_EQ(run.exitCode, SIGTERM);
        EXPECT_TRUE((QString::fromLocal8Bit(errors) + run.errors)
                        .contains(QStringLiteral("stopped by SIGTERM; no report written to %1").arg(target())))
            << run.errors.toStdString();
        expectNothingLeftBut(false);
    }
}

// A primary and its streaming standby of the test's own, which the test restarts and fails over.
class ServerRestart : public ServerLoss {
protected:
    static void SetUpTestSuite() {
        if (qEnvironmentVariableIsEmpty("R207_TEST_PG"))
            return;
        pair = new server_session::ServerPair;
        setUpOn(pair->primary());
    }
    static void TearDownTestSuite() {
        delete pair;
        pair = nullptr;
        delete folder;
        folder = nullptr;
        server.clear();
    }

    // As a plant's workstations name the two: the one that takes writes is chosen.
    static QString bothServers() {
        return QStringLiteral("host=127.0.0.1,127.0.0.1 port=%1,%2 dbname=%3 target_session_attrs=read-write")
            .arg(pair->primaryPort(), pair->standbyPort(), database);
    }

    // Runs the report with retries until the run says it will try again; then ends the outage and
    // waits for the run's end.
    HostRun outlasting(const QString& db, const std::function<void()>& endOutage) const {
        const auto host = startHost(db, runArguments({QStringLiteral("--retry-for"), QStringLiteral("120")}));
        host->setReadChannel(QProcess::StandardError);
        QByteArray before;
        while (!before.contains("trying again") && host->waitForReadyRead(60000))
            before += host->readAllStandardError();
        EXPECT_TRUE(before.contains("trying again")) << before.toStdString();
        endOutage();
        HostRun run = finish(*host);
        run.errors.prepend(QString::fromLocal8Bit(before));
        return run;
    }

    static inline server_session::ServerPair* pair = nullptr;
};

TEST_F(ServerRestart, RetryForOutlastsARestartAndAFailover) {
    pair->stopPrimary();
    const HostRun restarted = outlasting(workstationName(), [] { pair->startPrimary(); });
    EXPECT_EQ(restarted.exitCode, 0) << restarted.errors.toStdString();
    EXPECT_TRUE(reportWritten());
    expectNothingLeftBut(true);
    QFile::remove(target());

    // The primary lost for good: only the standby answers, read-only, until it is promoted.
    pair->killPrimary();
    const HostRun failedOver = outlasting(bothServers(), [] { pair->promoteStandby(); });
    EXPECT_EQ(failedOver.exitCode, 0) << failedOver.errors.toStdString();
    EXPECT_TRUE(failedOver.errors.contains(QLatin1String("ORA-16000"))) << failedOver.errors.toStdString();
    EXPECT_TRUE(reportWritten());
    expectNothingLeftBut(true);
}

} // namespace
