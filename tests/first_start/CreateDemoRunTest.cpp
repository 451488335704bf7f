// `r207host --create-demo` run as the run script or a user without a window runs it: what it makes,
// that a second run changes nothing, that it completes a configuration whose database is missing,
// and that the host then opens the demo without being told where it is.

#include "FirstStartHome.h"

#include "data/ModuleConfig.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct HostRun {
    int exitCode = -1;
    QString out;
    QString errors;
};

class CreateDemoRun : public ::testing::Test {
protected:
    // No display, no platform chosen: as a script on a server runs it.
    HostRun runHost(const QStringList& arguments) const {
        // The child starts from this process's environment, which carries the folders that the
        // home member redirected. Without that the host would work on the real user's files.
        QProcess host;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(QString::fromLatin1(name));
        host.setProcessEnvironment(environment);
        // Relative file names on the command line, such as x.pdf, resolve inside the temporary
        // folder.
        host.setWorkingDirectory(work.path());
        host.start(QStringLiteral(R207_HOST_PROGRAM), arguments);
        // An expectation rather than an assertion, since this method returns a value. Both output
        // streams are then read in full for the callers' messages.
        EXPECT_TRUE(host.waitForFinished(120000));
        return {host.exitCode(), QString::fromLocal8Bit(host.readAllStandardOutput()),
                QString::fromLocal8Bit(host.readAllStandardError())};
    }

    // The report of the demo's last month, with nothing on the command line but the file.
    void expectReportOpens() const {
        // Neither database nor user is named, so success shows that the host found the
        // configuration through the redirected folders and could log in with it.
        const HostRun report = runHost({QStringLiteral("--pdf"), work.filePath(QStringLiteral("r207.pdf"))});
        EXPECT_EQ(report.exitCode, 0) << report.errors.toStdString();
        EXPECT_TRUE(report.out.contains(QStringLiteral("Wrote the R207 report"))) << report.out.toStdString();
    }

    static QByteArray contents(const QString& path) {
        QFile file(path);
        // A file that can't be opened reads as empty, just like an empty one, so callers establish
        // separately that it exists.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Its constructor changes the environment before a test body runs, and each test gets a fresh,
    // empty home.
    FirstStartHome home;
    QTemporaryDir work;
};

TEST_F(CreateDemoRun, MakesPrivateFilesOnceAndTheHostThenOpensThem) {
    const HostRun first = runHost({QStringLiteral("--create-demo")});
    ASSERT_EQ(first.exitCode, 0) << first.errors.toStdString();
    EXPECT_TRUE(first.out.contains(home.configPath())) << first.out.toStdString();
    EXPECT_TRUE(first.out.contains(home.databasePath())) << first.out.toStdString();
    EXPECT_EQ(modeOf(home.configPath()), 0600);
    EXPECT_EQ(modeOf(home.configHome() + QStringLiteral("/r207")), 0700);
    EXPECT_EQ(modeOf(home.dataHome() + QStringLiteral("/r207")), 0700);
    EXPECT_EQ(modeOf(home.databasePath()), 0600);

    // Compared byte by byte after the second run: new passwords written here would no longer match
    // those of the existing database.
    const QByteArray config = contents(home.configPath());
    const HostRun second = runHost({QStringLiteral("--create-demo")});
    EXPECT_EQ(second.exitCode, 0) << second.errors.toStdString();
    EXPECT_TRUE(second.out.contains(QStringLiteral("Nothing created"))) << second.out.toStdString();
    EXPECT_EQ(contents(home.configPath()), config) << "the passwords stay the ones the database took";

    expectReportOpens();
}

TEST_F(CreateDemoRun, CreatesTheMissingDatabaseOfAConfigurationWithItsPasswords) {
    ModuleConfig config;
    // The folder "plant" doesn't exist yet, so the run has to make the database's folder as well
    // as the file.
    config.serviceName = work.filePath(QStringLiteral("plant/demo.orvexdb"));
    config.userName = QStringLiteral("SUPERVISOR");
    config.password = QStringLiteral("Pgiven0password");
    config.roleName = QStringLiteral("ORVEX_USER");
    config.rolePassword = QStringLiteral("Pgiven0role");
    // QFile creates no folders, so opening the configuration would fail without this.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(home.configPath()).path()));
    QFile file(home.configPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(moduleConfigText(config).toUtf8());
    file.close();
    // Owner only, the same 0600 that a configuration made by the host gets.
    ASSERT_TRUE(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
    // Kept to show that completing the set-up leaves a configuration supplied by the user
    // untouched.
    const QByteArray written = contents(home.configPath());

    const HostRun created = runHost({QStringLiteral("--create-demo")});
    ASSERT_EQ(created.exitCode, 0) << created.errors.toStdString();
    EXPECT_TRUE(created.out.contains(config.serviceName)) << created.out.toStdString();
    EXPECT_EQ(modeOf(config.serviceName), 0600);
    EXPECT_EQ(contents(home.configPath()), written);
    EXPECT_EQ(modeOf(home.databasePath()), -1) << "the configuration's place, not the default one";

    expectReportOpens();
}

TEST_F(CreateDemoRun, TakesNoOtherOption) {
    const HostRun run = runHost({QStringLiteral("--create-demo"), QStringLiteral("--pdf"), QStringLiteral("x.pdf")});
    // The refusal has its own exit code and must come before anything is written, hence the check
    // below that no configuration exists.
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.errors.contains(QStringLiteral("--create-demo takes no other option"))) << run.errors.toStdString();
    EXPECT_EQ(modeOf(home.configPath()), -1);
}

} // namespace
