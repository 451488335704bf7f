// The window start of a user with no module configuration: the question through the message hub,
// what Yes makes (private files, passwords that work) and what No leaves (nothing), and that a start
// with a database named anywhere asks nothing.

#include "FirstStartHome.h"

#include "app/host/FirstStart.h"
#include "app/host/HostLogin.h"

#include "data/ModuleConfig.h"
#include "hostdb/HostDatabase.h"
#include "support/ScriptedResponder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>

namespace {

// Small, so that the test spends its time on the set-up rather than on demo rows.
hostdb::DemoOptions smallDemo() {
    hostdb::DemoOptions demo;
    // The row count doesn't matter to these tests, which look at files, passwords and questions.
    demo.boxCount = 200;
    return demo;
}

// The files must come out private whatever the user's umask lets through.
class OpenUmask {
public:
    // With a mask of 0 a file gets exactly the mode its creator asks for. Under a common mask such
    // as 022, some missing restrictions would stay hidden: a folder asked for with 0777 would come
    // out 0755 instead of 0777.
    OpenUmask() : previous_(::umask(0)) {}
    ~OpenUmask() { ::umask(previous_); }

private:
    mode_t previous_;
};

class FirstStartTest : public ::testing::Test {
protected:
    FirstStartHome home;
    support::ScriptedResponder responder;
};

TEST_F(FirstStartTest, YesMakesAPrivateDemoDatabaseAndConfigurationThatTheLoginOpens) {
    {
        // Lives only for this block, so the user's mask is back before the checks. The answer is
        // queued before the call because the question is asked and answered inside it.
        const OpenUmask everythingAllowed;
        responder.answerNext(ui::ModalResult::Yes);
        const PersonalDemo made = offerPersonalDemo({}, smallDemo());
        EXPECT_EQ(made.createdConfig, home.configPath());
        EXPECT_EQ(made.createdDatabase, home.databasePath());
    }
    // Asserted, because front() below needs a message to refer to.
    ASSERT_EQ(responder.messages().size(), 1u);
    const ui::Message& asked = responder.messages().front();
    EXPECT_EQ(asked.kind, ui::MessageKind::Question);
    EXPECT_EQ(asked.buttons, ui::MessageButtons::YesNo);
    EXPECT_TRUE(asked.text.contains(home.configPath())) << asked.text.toStdString();
    EXPECT_TRUE(asked.text.contains(home.databasePath())) << asked.text.toStdString();

    EXPECT_EQ(modeOf(home.configPath()), 0600);
    // The redirected folders don't exist at the start, so they too are made by the set-up and must
    // be private, not just the r207 folders inside them.
    EXPECT_EQ(modeOf(home.configHome()), 0700);
    EXPECT_EQ(modeOf(home.configHome() + QStringLiteral("/r207")), 0700);
    EXPECT_EQ(modeOf(home.dataHome()), 0700);
    EXPECT_EQ(modeOf(home.dataHome() + QStringLiteral("/r207")), 0700);
    EXPECT_EQ(modeOf(home.databasePath()), 0600);
    EXPECT_EQ(modeOf(home.configPath() + QStringLiteral(".new")), -1) << "no draft left beside it";

    // Takes no path: it finds the new file through the redirected configuration folder, with no
    // R207 variable set to override what was written.
    const ModuleConfig config = loadModuleConfig();
    EXPECT_EQ(config.serviceName, home.databasePath());
    EXPECT_EQ(config.userName, hostdb::kUsuarioSupervisor);
    EXPECT_GE(config.password.size(), 32);
    EXPECT_GE(config.rolePassword.size(), 32);
    EXPECT_NE(config.password, config.rolePassword);
    HostLoginSettings settings;
    settings.databasePath = config.serviceName;
    settings.userName = config.userName;
    // Constructing the login is the whole check: it throws if the database refuses the user or
    // either password doesn't fit.
    EXPECT_NO_THROW(HostLogin(settings, config)) << "the passwords written are the ones the database took";

    // Forgets the first question, so that an empty list below proves that no second one was asked.
    // No answer is queued for this call either.
    responder.clear();
    EXPECT_EQ(offerPersonalDemo({}, smallDemo()).createdConfig, QString());
    EXPECT_TRUE(responder.messages().empty()) << "a second start asks nothing";
}

TEST_F(FirstStartTest, NoEndsWithTheReasonAndLeavesNothingBehind) {
    responder.answerNext(ui::ModalResult::No);
    try {
        offerPersonalDemo({}, smallDemo());
        // Reached only if the call returns; declining has to end in the exception, whose text must
        // name the configuration path and the command to run instead.
        ADD_FAILURE() << "went on without a configuration";
    } catch (const FirstStartDeclined& declined) {
        const QString reason = QString::fromUtf8(declined.what());
        EXPECT_TRUE(reason.contains(home.configPath())) << reason.toStdString();
        EXPECT_TRUE(reason.contains(QStringLiteral("r207host --create-demo"))) << reason.toStdString();
    }
    // Not even the outer folders may appear, so nothing may be created before the answer is known.
    EXPECT_EQ(modeOf(home.configHome()), -1);
    EXPECT_EQ(modeOf(home.dataHome()), -1);

    // One queued answer serves one question. The messages aren't cleared in between, so the count
    // of 2 covers both starts.
    responder.answerNext(ui::ModalResult::No);
    EXPECT_THROW(offerPersonalDemo({}, smallDemo()), FirstStartDeclined);
    EXPECT_EQ(responder.messages().size(), 2u) << "the next start asks again";
}

TEST_F(FirstStartTest, AStartThatNamesADatabaseAsksNothing) {
    struct Case {
        const char* name;
        std::function<HostOptions(const FirstStartHome&)> arrange;
    };
    // Each case sets up one way of naming a database or configuration and returns the options to
    // start with. They run against a home of their own, passed in by the loop.
    const Case cases[] = {
        {"--db on the command line",
         [](const FirstStartHome&) {
             HostOptions options;
             options.databasePath = QStringLiteral("/elsewhere/plant.orvexdb");
             return options;
         }},
        {"R207_SERVICE_NAME in the environment",
         [](const FirstStartHome&) {
             qputenv("R207_SERVICE_NAME", "/elsewhere/plant.orvexdb");
             return HostOptions();
         }},
        {"a configuration file, even one without a database",
         [](const FirstStartHome& home) {
             QDir().mkpath(QFileInfo(home.configPath()).path());
             QFile file(home.configPath());
             EXPECT_TRUE(file.open(QIODevice::WriteOnly));
             // Has a user but no database: the file's presence alone is enough to suppress the
             // question.
             file.write("user_name=SUPERVISOR\n");
             file.close();
             file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
             return HostOptions();
         }},
    };
    for (const Case& c : cases) {
        // Nested inside the fixture's home: it saves that environment and restores it at the end
        // of the pass, which also removes the R207_SERVICE_NAME set by the second case. It must
        // exist before arrange runs, since its constructor clears that variable.
        const FirstStartHome caseHome;
        const HostOptions options = c.arrange(caseHome);
        EXPECT_FALSE(needsPersonalDemo(options)) << c.name;
        EXPECT_EQ(offerPersonalDemo(options, smallDemo()).createdDatabase, QString()) << c.name;
        // The responder is shared by all cases, so a question asked in one would also show up in
        // the later ones.
        EXPECT_TRUE(responder.messages().empty()) << c.name;
        EXPECT_EQ(modeOf(caseHome.dataHome()), -1) << c.name;
    }
}

} // namespace
