// The host program run the way a new user runs it without a display: it must walk the whole path
// and exit 0, and never print a password, also when the login fails.

#include "ModuleDatabase.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace {

struct HostRun {
    int exitCode;
    QString output;
};

// Runs the host to its end and returns its exit code and output. The display variables are taken
// out so that the child finds no display even where the tests themselves have one.
HostRun runHost(const QProcessEnvironment& environment, const QStringList& arguments)
{
    QProcess host;
    QProcessEnvironment headless = environment;
    headless.remove(QStringLiteral("DISPLAY"));
    headless.remove(QStringLiteral("WAYLAND_DISPLAY"));
    headless.remove(QStringLiteral("QT_QPA_PLATFORM"));
    host.setProcessEnvironment(headless);
    // Both channels go into one text, so the password checks also cover what is written to
    // standard error.
    host.setProcessChannelMode(QProcess::MergedChannels);
    host.start(QStringLiteral(R207_HOST_PROGRAM), arguments);
    // Waits up to two minutes. EXPECT is used because ASSERT cannot return from a function with a
    // result.
    EXPECT_TRUE(host.waitForFinished(120000));
    return {host.exitCode(), QString::fromUtf8(host.readAll())};
}

TEST(HostProgram, RunsTheWholePathHeadless)
{
    moduletest::ModuleDatabase database;
    database.exportModuleConfig();
    // Copied after exportModuleConfig(), so settings it makes in this process's environment reach
    // the child too.
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();

    const HostRun ok = runHost(environment, {QStringLiteral("--company"), QStringLiteral("2")});
    EXPECT_EQ(ok.exitCode, 0) << ok.output.toStdString();
    EXPECT_TRUE(ok.output.contains(QStringLiteral("company 2"))) << ok.output.toStdString();
    EXPECT_TRUE(ok.output.contains(QStringLiteral("LibExit and the unload"))) << ok.output.toStdString();

    // Only the role password is changed, on a copy; the original environment still supplies the
    // user's password for the last check.
    QProcessEnvironment wrong = environment;
    wrong.insert(QStringLiteral("R207_ROLE_PASSWORD"), QStringLiteral("WrongRoleSecret42"));
    const HostRun failed = runHost(wrong, {});
    EXPECT_EQ(failed.exitCode, 1) << failed.output.toStdString();
    EXPECT_FALSE(failed.output.contains(QStringLiteral("WrongRoleSecret42"))) << failed.output.toStdString();
    EXPECT_FALSE(failed.output.contains(environment.value(QStringLiteral("R207_PASSWORD"))));
}

} // namespace
