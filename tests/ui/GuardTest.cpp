/*
 * Checks that exceptions stop at the guard, both in direct calls and in connected slots. An abort
 * disappears silently, while other failures go to the installed handler or, without one, to an
 * error box that the scripted responder records.
 */
#include "ui/Guard.h"
#include "support/ScriptedResponder.h"

#include <QPushButton>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

class GuardTest : public ::testing::Test {
protected:
    // Handlers in these tests capture local variables, so one left installed would refer to
    // destroyed objects in the next test.
    void TearDown() override { ui::setExceptionHandler(nullptr); }
    support::ScriptedResponder responder;
};

TEST_F(GuardTest, AbortIsSilentAndOtherFailuresReachTheHandler) {
    std::vector<std::string> handled;
    ui::setExceptionHandler([&](const std::exception& e) { handled.push_back(e.what()); });

    ui::guarded([] { ui::abort(); });
    ui::guarded([] { throw std::runtime_error("ORA-00942: table or view does not exist"); });
    // An int is no std::exception, so the handler receives a substitute with the text "Unknown
    // error".
    ui::guarded([] { throw 42; });

    ASSERT_EQ(handled.size(), 2u);
    EXPECT_EQ(handled[0], "ORA-00942: table or view does not exist");
    EXPECT_EQ(handled[1], "Unknown error");
    EXPECT_TRUE(responder.messages().empty());
}

TEST_F(GuardTest, WithoutHandlerTheFailureIsAPlainErrorBox) {
    ui::guarded([] { throw std::runtime_error("Falhou"); });

    ASSERT_EQ(responder.messages().size(), 1u);
    EXPECT_EQ(responder.messages()[0].kind, ui::MessageKind::Error);
    EXPECT_EQ(responder.messages()[0].text, QStringLiteral("Falhou"));
}

TEST_F(GuardTest, AFailingHandlerFallsBackToThePlainBox) {
    ui::setExceptionHandler([](const std::exception&) { throw std::runtime_error("handler broke"); });

    ui::guarded([] { throw std::runtime_error("first"); });

    ASSERT_EQ(responder.messages().size(), 1u);
    // The one box carries the handler's own failure and not the "first" that set it off.
    EXPECT_EQ(responder.messages()[0].text, QStringLiteral("handler broke"));
}

class Receiver : public QObject {
public:
    void noArguments() { ++calls; }
    // Stores the value before throwing, so a test can tell that the argument arrived although the
    // slot failed.
    void valueChanged(int value) {
        last = value;
        throw std::runtime_error("bad value");
    }
    int calls = 0;
    int last = 0;
};

TEST_F(GuardTest, ConnectedSlotsRunGuardedWithOrWithoutTheSignalArguments) {
    std::vector<std::string> handled;
    ui::setExceptionHandler([&](const std::exception& e) { handled.push_back(e.what()); });
    QPushButton button;
    QSpinBox spin;
    Receiver receiver;
    int lambdaValue = -1;

    ui::connectGuarded(&button, &QPushButton::clicked, &receiver, &Receiver::noArguments);
    ui::connectGuarded(&button, &QPushButton::clicked, &receiver, [] { ui::abort(); });
    ui::connectGuarded(&spin, &QSpinBox::valueChanged, &receiver, &Receiver::valueChanged);
    ui::connectGuarded(&spin, &QSpinBox::valueChanged, &receiver, [&](int value) { lambdaValue = value; });

    button.click();
    // The throwing slot is connected before the lambda, so lambdaValue becoming 7 shows that a
    // guarded failure does not keep later slots from running.
    spin.setValue(7);

    EXPECT_EQ(receiver.calls, 1);
    EXPECT_EQ(receiver.last, 7);
    EXPECT_EQ(lambdaValue, 7);
    EXPECT_EQ(handled, std::vector<std::string>{"bad value"});
}

} // namespace
