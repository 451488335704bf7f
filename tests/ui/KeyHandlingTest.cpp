/*
 * Covers two sides of keyboard input: turning a key event into the one UTF-16 unit an edit
 * receives, and letting a window see keys before its focused control does. The first is a table of
 * constructed events. The second types into real windows, where the callback keeps a key from the
 * control by returning true.
 */
#include "support/ScriptedResponder.h"
#include "ui/KeyPreview.h"
#include "ui/TypedCharacter.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(TypedCharacterTest, KeysMapToTheCharactersAnEditReceives) {
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QString text;
        char16_t expected;
    };
    // An expected 0 means the key yields no character. Ctrl with a letter gives the letter's place
    // in the alphabet, so C is 3 and V is 22, although the event's text is the plain letter.
    // Shift+Insert gives the same 22 as Ctrl+V. U+1F600 needs two UTF-16 units, and the first,
    // 0xd83d, is expected.
    const std::vector<Case> cases = {
        {Qt::Key_Return, Qt::NoModifier, "\r", 13},     {Qt::Key_Enter, Qt::KeypadModifier, "\r", 13},
        {Qt::Key_Return, Qt::ControlModifier, "\n", 0}, {Qt::Key_Backspace, Qt::NoModifier, "\b", 8},
        {Qt::Key_Escape, Qt::NoModifier, "\x1b", 27},   {Qt::Key_C, Qt::ControlModifier, "c", 3},
        {Qt::Key_V, Qt::ControlModifier, "v", 22},      {Qt::Key_X, Qt::ControlModifier, "x", 24},
        {Qt::Key_Insert, Qt::ShiftModifier, "", 22},    {Qt::Key_A, Qt::ControlModifier, "a", 1},
        {Qt::Key_5, Qt::NoModifier, "5", u'5'},         {Qt::Key_Comma, Qt::KeypadModifier, ",", u','},
        {Qt::Key_A, Qt::ShiftModifier, "A", u'A'},      {Qt::Key_Left, Qt::NoModifier, "", 0},
        {Qt::Key_Delete, Qt::NoModifier, "\x7f", 0},    {Qt::Key_F3, Qt::NoModifier, "", 0},
        {Qt::Key_S, Qt::AltModifier, "s", 0},           {Qt::Key_unknown, {}, "\u200d", 0x200d},
        {Qt::Key_unknown, {}, "\uf104", 0xf104},        {Qt::Key_unknown, {}, "\U0001F600", 0xd83d},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QKeySequence(c.key | c.modifiers).toString().toStdString());
        const QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers, c.text);
        EXPECT_EQ(ui::typedCharacter(event).unicode(), c.expected);
    }
}

TEST(KeyPreviewTest, TheWindowSeesKeysOfItsControlsFirstAndMayKeepThem) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* first = new QLineEdit(&window);
    auto* second = new QLineEdit(&window);
    layout->addWidget(first);
    layout->addWidget(second);
    QWidget other;
    auto* otherEdit = new QLineEdit(&other);
    std::vector<std::pair<QString, QString>> seen; // key text, focused control's text at that moment
    new ui::KeyPreview(&window, [&](QKeyEvent& event) {
        // Reading the edit here shows the order: when "q" arrives it holds only "a", so the
        // preview runs before the control changes.
        seen.emplace_back(event.text(), first->text());
        if (event.text() == "x")
            throw std::runtime_error("preview failed");
        return event.text() == "q";
    });
    support::ScriptedResponder responder;

    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    first->setFocus();
    // "a" passes, "q" is kept, and "x" makes the preview throw but still reaches the edit, which
    // leaves "ax".
    QTest::keyClicks(first, "aqx");
    // A key the edit ignores travels up to the window; the preview counts it once.
    QTest::keyClick(first, Qt::Key_F5);

    EXPECT_EQ(first->text(), QStringLiteral("ax"));
    // The four entries are a, q, x and F5.
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0], std::make_pair(QString("a"), QString()));
    EXPECT_EQ(seen[1], std::make_pair(QString("q"), QString("a")));
    ASSERT_EQ(responder.messages().size(), 1u);
    EXPECT_EQ(responder.messages()[0].text, QStringLiteral("preview failed"));

    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    otherEdit->setFocus();
    // The same "q" gets through here, because the preview covers only the window it was made for.
    QTest::keyClicks(otherEdit, "q");
    EXPECT_EQ(otherEdit->text(), QStringLiteral("q"));
    EXPECT_EQ(seen.size(), 4u);
}

} // namespace
