// The host program without a display stopped by SIGINT or SIGTERM while its report's statement
// reads the boxes: it gives the statement up, writes no file (an earlier one stays as it was), says
// so in one line and ends as the signal ends a process.

#include "DemoDatabaseSuite.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Whether the process holds a read lock on the file: the engine's shared lock, which a statement
// reading the file keeps from its first step until its last row has been read.
bool readingFile(qint64 pid, const QString& path) {
    const int fd = open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    const bool locked = fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type == F_RDLCK && probe.l_pid == pid;
    close(fd);
    return locked;
}

class StopSignal : public DemoDatabaseSuite {
protected:
    // Enough boxes that reading them outlasts the way from the signal to the statement by far.
    static void SetUpTestSuite() { makeDemo(100000); }

    QTemporaryDir work;
};

TEST_F(StopSignal, MidQueryEndsTheRunWithoutAFileAndWithTheSignalsStatus) {
    struct Case {
        int signal;
        const char* name;
        bool earlierFile;
    };
    for (const Case& c : {Case{SIGINT, "SIGINT", false}, Case{SIGTERM, "SIGTERM", true}}) {
        SCOPED_TRACE(c.name);
        const QString pdf = work.filePath(QStringLiteral("%1.pdf").arg(QLatin1String(c.name)));
        if (c.earlierFile) {
            QFile earlier(pdf);
            ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
            earlier.write("earlier report");
        }
        QProcess host;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_RUNTIME_DIR"})
            environment.remove(QString::fromLatin1(name));
        environment.insert(QStringLiteral("R207_MODULE_CONFIG"), work.filePath(QStringLiteral("none.conf")));
        environment.insert(QStringLiteral("R207_PASSWORD"), password);
        environment.insert(QStringLiteral("R207_ROLE_PASSWORD"), rolePassword);
        environment.insert(QStringLiteral("TMPDIR"), work.path());
        host.setProcessEnvironment(environment);
        host.start(QStringLiteral(R207_HOST_PROGRAM),
                   {QStringLiteral("--db"), databasePath(), QStringLiteral("--user"), hostdb::kUsuarioSupervisor,
                    QStringLiteral("--pdf"), pdf, QStringLiteral("--from"),
                    QDate::currentDate().addDays(-365).toString(Qt::ISODate)});
        ASSERT_TRUE(host.waitForStarted());

        // Other statements read the file for a moment; the report's reads it for its whole walk.
        const QString boxes = databasePath() + QStringLiteral(".orvex_pcp");
        QElapsedTimer reading;
        while (host.state() == QProcess::Running && !(reading.isValid() && reading.elapsed() >= 100)) {
            if (!readingFile(host.processId(), boxes))
                reading.invalidate();
            else if (!reading.isValid())
                reading.start();
            QThread::usleep(500);
        }
        ASSERT_EQ(host.state(), QProcess::Running) << "the run ended before its statement was seen reading";
        ASSERT_EQ(kill(pid_t(host.processId()), c.signal), 0);
        ASSERT_TRUE(host.waitForFinished(60000));

        // Ended by the signal: a shell shows 128 + its number.
        EXPECT_EQ(host.exitStatus(), QProcess::CrashExit);
        EXPECT_EQ(host.exitCode(), c.signal);
        const QString out = QString::fromLocal8Bit(host.readAllStandardOutput());
        const QStringList errors =
            QString::fromLocal8Bit(host.readAllStandardError()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        EXPECT_FALSE(out.contains(QStringLiteral("Wrote"))) << out.toStdString();
        EXPECT_EQ(errors, QStringList{QStringLiteral("r207host: stopped by %1; no report written to %2")
                                          .arg(QLatin1String(c.name), QFileInfo(pdf).absoluteFilePath())})
            << errors.join(QLatin1Char('\n')).toStdString();
        if (c.earlierFile) {
            QFile earlier(pdf);
            ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
            EXPECT_EQ(earlier.readAll(), QByteArray("earlier report"));
        } else {
            EXPECT_FALSE(QFile::exists(pdf));
        }
        EXPECT_EQ(QDir(work.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), c.earlierFile ? QStringList{QFileInfo(pdf).fileName()}
                                                                           : QStringList())
            << "no temporary file or runtime folder left behind: "
            << QDir(work.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(' ').toStdString();
    }
}

// The host with a window, as a desktop session's logout (SIGTERM) or a closed terminal (SIGHUP)
// stops it: its windows close, the module is unloaded, one line says so and it ends as the signal
// ends a process, leaving no runtime folder behind. A platform without a screen stands for the
// desktop.
TEST_F(StopSignal, TheHostWithAWindowClosesAndEndsAsTheSignalDoes) {
    struct Case {
        int signal;
        bool firstStart; // no database named: the window start's question waits for its answer
    };
    for (const Case c : {Case{SIGTERM, false}, Case{SIGHUP, false}, Case{SIGTERM, true}}) {
        const int signal = c.signal;
        SCOPED_TRACE(std::to_string(signal) + (c.firstStart ? " at the first start's question" : " in the window"));
        QProcess host;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"WAYLAND_DISPLAY", "XDG_RUNTIME_DIR"})
            environment.remove(QString::fromLatin1(name));
        environment.insert(QStringLiteral("DISPLAY"), QStringLiteral(":r207-test"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("minimal"));
        environment.insert(QStringLiteral("R207_MODULE_CONFIG"), work.filePath(QStringLiteral("none.conf")));
        environment.insert(QStringLiteral("R207_PASSWORD"), password);
        environment.insert(QStringLiteral("R207_ROLE_PASSWORD"), rolePassword);
        environment.insert(QStringLiteral("TMPDIR"), work.path());
        environment.insert(QStringLiteral("HOME"), work.filePath(QStringLiteral("home")));
        environment.remove(QStringLiteral("XDG_DATA_HOME"));
        host.setProcessEnvironment(environment);
        host.start(QStringLiteral(R207_HOST_PROGRAM),
                   c.firstStart ? QStringList()
                                : QStringList{QStringLiteral("--db"), databasePath(), QStringLiteral("--user"),
                                              hostdb::kUsuarioSupervisor});
        QByteArray out;
        while (!c.firstStart && !out.contains("Logged in") && host.waitForReadyRead(60000))
            out += host.readAllStandardOutput();
        ASSERT_TRUE(c.firstStart || out.contains("Logged in")) << out.toStdString();
        // The window, or the question, is up and waits for its user.
        EXPECT_FALSE(host.waitForFinished(1000));
        ASSERT_EQ(kill(pid_t(host.processId()), signal), 0);
        ASSERT_TRUE(host.waitForFinished(30000));

        EXPECT_EQ(host.exitStatus(), QProcess::CrashExit);
        EXPECT_EQ(host.exitCode(), signal);
        const QString errors = QString::fromLocal8Bit(host.readAllStandardError());
        EXPECT_TRUE(errors.contains(QStringLiteral("r207host: stopped by %1; windows closed")
                                        .arg(QLatin1String(signal == SIGTERM ? "SIGTERM" : "SIGHUP"))))
            << errors.toStdString();
        // No runtime folder left behind, and the unanswered question made nothing.
        QDir(work.filePath(QStringLiteral("home"))).removeRecursively();
        const QStringList left = QDir(work.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        EXPECT_TRUE(left.isEmpty()) << left.join(' ').toStdString();
        EXPECT_FALSE(QFile::exists(work.filePath(QStringLiteral("none.conf"))));
    }
}

} // namespace
