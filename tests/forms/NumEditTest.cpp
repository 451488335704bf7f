/*
 * Drives a numeric edit in a shown window with keys, clicks, clipboard and focus changes, and
 * checks its text, caret, beeps and the OnEnter and OnExit signals. The fixture sets comma and
 * point in the shared db::formatSettings, so the expected texts do not depend on the machine, and
 * puts the old settings back afterwards. A plain line edit beside the field gives the focus
 * somewhere to go. Calling prepare starts a case and discards earlier beeps, so that a count
 * belongs to the keys sent after it.
 */
#include "forms/NumEdit.h"
#include "db/FormatSettings.h"
#include "support/ScriptedResponder.h"

#include <QApplication>
#include <QClipboard>
#include <QLocale>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

class NumEditTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved = db::formatSettings();
        db::formatSettings().decimalSeparator = QLatin1Char(',');
        db::formatSettings().thousandSeparator = QLatin1Char('.');
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(edit);
        layout->addWidget(other);
        window.resize(240, 100);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        // Connected only once the window is active, so an entry caused by the opening itself stays
        // out of the counts.
        QObject::connect(edit, &TNumEdit::OnEnter, [this] { ++enters; });
        QObject::connect(edit, &TNumEdit::OnExit, [this] { ++exits; });
    }
    void TearDown() override { db::formatSettings() = saved; }

    // Puts the focus in the field, then the text and caret (or selection) of a case.
    void prepare(const QString& text, int caret, int selectionLength = 0) {
        // Focus comes before text: entering rewrites the text with full decimals and selects it,
        // so the reverse order would turn "12" into "12,00" and lose the caret.
        edit->setFocus();
        QApplication::processEvents();
        edit->setText(text);
        if (selectionLength > 0)
            edit->setSelection(caret, selectionLength);
        else
            edit->setCursorPosition(caret);
        responder.clear();
    }

    db::FormatSettings saved;
    support::ScriptedResponder responder;
    QWidget window;
    TNumEdit* edit = new TNumEdit(&window);
    QLineEdit* other = new QLineEdit(&window);
    int enters = 0;
    int exits = 0;
};

TEST_F(NumEditTest, TypingIsFilteredSoOnlyAWellFormedNumberComesOut) {
    struct Case {
        const char* name;
        QString text;
        int caret;
        int selection;
        int decimals;
        Qt::Key key;
        QString keyText;
        QString expected;
        int expectedCaret;
        int beeps;
    };
    const auto bs = Qt::Key_Backspace;
    // With two decimals, a separator typed in "12345" after the 1 keeps "23" behind it and drops
    // "45", giving "1,23". A 9 typed after the comma of "12,34" is inserted and pushes out the
    // last decimal, giving "12,93"; over the selected 3 it replaces only that digit, giving
    // "12,94". Minus toggles the sign and the caret stays with its digit, moving from 1 to 2 in
    // "12"; at 0 it stays at 0 when the sign goes.
    const std::vector<Case> cases = {
        {"point becomes the comma", "12", 2, 0, 2, Qt::Key_Period, ".", "12,", 3, 0},
        {"comma typed", "12", 2, 0, 2, Qt::Key_Comma, ",", "12,", 3, 0},
        {"letter refused", "12", 2, 0, 2, Qt::Key_A, "a", "12", 2, 1},
        {"blank refused", "12", 1, 0, 2, Qt::Key_Space, " ", "12", 1, 1},
        {"minus puts the sign in front", "12", 1, 0, 2, Qt::Key_Minus, "-", "-12", 2, 0},
        {"minus removes the sign", "-12", 2, 0, 2, Qt::Key_Minus, "-", "12", 1, 0},
        {"minus at the start of a negative", "-12", 0, 0, 2, Qt::Key_Minus, "-", "12", 0, 0},
        {"minus on zero changes nothing", "0", 1, 0, 2, Qt::Key_Minus, "-", "0", 1, 0},
        {"minus replaces a whole selection", "12", 0, 2, 2, Qt::Key_Minus, "-", "-", 1, 0},
        {"minus in an empty field", "", 0, 0, 2, Qt::Key_Minus, "-", "-", 1, 0},
        {"nothing in front of the sign", "-12", 0, 0, 2, Qt::Key_5, "5", "-12", 0, 1},
        {"a selection may cover the sign", "-12", 0, 1, 2, Qt::Key_5, "5", "512", 1, 0},
        {"no separator without decimals", "12", 2, 0, 0, Qt::Key_Comma, ",", "12", 2, 1},
        {"second separator jumps behind the first", "12,34", 1, 0, 2, Qt::Key_Comma, ",", "12,34", 3, 0},
        {"separator cuts what cannot be decimals", "12345", 1, 0, 2, Qt::Key_Comma, ",", "1,23", 2, 0},
        {"separator replaces a whole selection", "12,34", 0, 5, 2, Qt::Key_Comma, ",", ",", 1, 0},
        {"full decimals refuse a digit at the end", "12,34", 5, 0, 2, Qt::Key_5, "5", "12,34", 5, 1},
        {"full decimals overwrite after the comma", "12,34", 3, 0, 2, Qt::Key_9, "9", "12,93", 4, 0},
        {"decimals not full yet", "12,3", 4, 0, 2, Qt::Key_4, "4", "12,34", 5, 0},
        {"integer digits are free", "12,34", 2, 0, 2, Qt::Key_7, "7", "127,34", 3, 0},
        {"digit over a selected decimal", "12,34", 3, 1, 2, Qt::Key_9, "9", "12,94", 4, 0},
        {"backspace at the end", "12,34", 5, 0, 2, bs, "", "12,3", 4, 0},
        {"backspace among full decimals", "12,34", 4, 0, 2, bs, "", "12,4", 3, 0},
        {"backspace in the integer part", "12,34", 2, 0, 2, bs, "", "1,34", 1, 0},
        {"enter is no number", "12", 2, 0, 2, Qt::Key_Return, "\r", "12", 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Decimals before text, because changing them rewrites the text.
        edit->setDecimals(quint8(c.decimals));
        prepare(c.text, c.caret, c.selection);
        QTest::keyClick(edit, c.key, Qt::NoModifier);
        EXPECT_EQ(edit->text(), c.expected);
        EXPECT_EQ(edit->cursorPosition(), c.expectedCaret);
        // Enter counts as a refused character here and beeps; inside the base form it is taken
        // before it reaches the field.
        EXPECT_EQ(responder.beeps(), c.beeps);
    }
}

TEST_F(NumEditTest, ClipboardKeysPassAndNeverEatADecimal) {
    // Caret 3 in a full "12,34" is where a typed digit pushes out the last decimal. Ctrl+C and
    // Ctrl+X without a selection must not set that off.
    prepare("12,34", 3);
    QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(edit->text(), QStringLiteral("12,34"));

    edit->setSelection(0, 2);
    QTest::keyClick(edit, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(edit->text(), QStringLiteral(",34"));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("12"));
    edit->setCursorPosition(0);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit->text(), QStringLiteral("12,34"));
    EXPECT_EQ(responder.beeps(), 0);
}

TEST_F(NumEditTest, KeyPressHandlerSeesTheKeyFirstAndReadOnlyFieldsKeepTheirText) {
    // The handler gets the character by reference before the filter does: x becomes 5 and is
    // accepted, while a null character swallows the 7 without a beep. So "x7" typed after "1"
    // gives "15".
    edit->OnKeyPress = [](QObject*, QChar& key) {
        if (key == QLatin1Char('x'))
            key = QLatin1Char('5');
        if (key == QLatin1Char('7'))
            key = QChar();
    };
    prepare("1", 1);
    QTest::keyClicks(edit, "x7");
    EXPECT_EQ(edit->text(), QStringLiteral("15"));
    EXPECT_EQ(responder.beeps(), 0);

    edit->setReadOnly(true);
    QTest::keyClicks(edit, "-9");
    EXPECT_EQ(edit->text(), QStringLiteral("15"));
}

TEST_F(NumEditTest, UnfocusedFieldShowsTheGroupedValueAndEntryShowsThePlainOneSelected) {
    edit->setValue(1234.5L);
    EXPECT_EQ(edit->text(), QStringLiteral("1234,50"));
    EXPECT_EQ(edit->formattedText(), QStringLiteral("1.234,50"));
    edit->setShowSeparator(false);
    EXPECT_EQ(edit->formattedText(), QStringLiteral("1234,50"));
    edit->setShowSeparator(true);

    edit->setText("1234,5");
    // Leaving and coming back rebuilds the text from the value: "1234,5" returns as "1234,50", all
    // selected so that the next digit replaces it.
    other->setFocus();
    QTest::keyClick(other, Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->text(), QStringLiteral("1234,50"));
    EXPECT_EQ(edit->selectedText(), edit->text());
    EXPECT_EQ(enters, 1);

    // In a focused field, new decimals or a new value also rewrite the text and select it again.
    // The value is rounded, not cut: -3.14159 with 3 decimals gives "-3,142".
    edit->setDecimals(3);
    EXPECT_EQ(edit->text(), QStringLiteral("1234,500"));
    EXPECT_EQ(edit->selectedText(), edit->text());
    edit->setValue(-3.14159L);
    EXPECT_EQ(edit->text(), QStringLiteral("-3,142"));
    EXPECT_EQ(edit->selectedText(), edit->text());
    edit->setAlignment(TNumEdit::TAlignment::Left);
    EXPECT_TRUE(edit->alignment() & Qt::AlignLeft);
}

// The same keys on three workstations: either mark types the workstation's decimal separator, and
// the grouped value shown outside the field uses its thousands separator.
TEST_F(NumEditTest, TypedAndShownNumbersFollowTheWorkstationsSeparators) {
    struct Case {
        const char* locale;
        const char* keys;
        const char* typed;
        const char* shown;
    };
    const Case cases[] = {
        {"C.UTF-8", "1234.5", "1234.5", "1,234.50"},     {"C.UTF-8", "1234,5", "1234.5", "1,234.50"},
        {"pt_BR.UTF-8", "1234.5", "1234,5", "1.234,50"}, {"pt_BR.UTF-8", "1234,5", "1234,5", "1.234,50"},
        {"es_ES.UTF-8", "1234.5", "1234,5", "1.234,50"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.keys);
        db::formatSettings() = db::formatSettingsOf(QLocale(QString::fromLatin1(c.locale)));
        prepare(QString(), 0);
        QTest::keyClicks(edit, QString::fromLatin1(c.keys));
        EXPECT_EQ(edit->text(), QString::fromLatin1(c.typed));
        EXPECT_EQ(edit->Value(), 1234.5L);
        other->setFocus();
        EXPECT_EQ(edit->formattedText(), QString::fromLatin1(c.shown));
    }
}

// The fixture does not serve here, as its window is open before a test body runs. Setting the
// focus while the window is hidden only marks the field; entry happens on activation and turns "7"
// into "7,00".
TEST(NumEditWindowTest, TheFieldFocusedWhenItsWindowOpensIsEntered) {
    const db::FormatSettings saved = db::formatSettings();
    db::formatSettings().decimalSeparator = QLatin1Char(',');
    support::ScriptedResponder responder;
    QWidget window;
    auto* edit = new TNumEdit(&window);
    edit->setText("7");
    edit->setFocus();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->text(), QStringLiteral("7,00"));
    EXPECT_EQ(edit->selectedText(), edit->text());
    db::formatSettings() = saved;
}

TEST_F(NumEditTest, EmptyOrMinusOnlyReadsAsZero) {
    for (const QString& text : {QString(), QStringLiteral("-")}) {
        edit->setText(text);
        EXPECT_EQ(edit->Value(), 0.0L) << text.toStdString();
        EXPECT_EQ(edit->formattedText(), QStringLiteral("0,00"));
    }
}

TEST_F(NumEditTest, LeavingOutOfRangeKeepsTheFocusWithoutExit) {
    struct Case {
        long double minValue;
        long double maxValue;
        QString text;
        bool inRange;
    };
    // Both limits are inclusive, so 1 and 10 pass. Limits of 0 and 0 switch the test off, and
    // "999" passes; but with 5 and 0 both still apply: 3 is below 5 and 7 is above 0, so no number
    // fits.
    const std::vector<Case> cases = {
        {1, 10, "11", false}, {1, 10, "10", true}, {1, 10, "1", true},    {1, 10, "0,5", false}, {5, 0, "3", false},
        {5, 0, "7", false},   {0, 0, "999", true}, {-10, -1, "-5", true}, {-10, -1, "5", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        edit->setMinValue(c.minValue);
        edit->setMaxValue(c.maxValue);
        prepare(c.text, 0);
        // Reset after prepare, so that only the Tab below can add an exit.
        exits = 0;
        QTest::keyClick(edit, Qt::Key_Tab);
        QApplication::processEvents();
        if (c.inRange) {
            EXPECT_TRUE(other->hasFocus());
            EXPECT_EQ(exits, 1);
            EXPECT_EQ(responder.beeps(), 0);
        } else {
            EXPECT_TRUE(edit->hasFocus());
            EXPECT_EQ(edit->selectedText(), edit->text());
            EXPECT_EQ(exits, 0);
            EXPECT_EQ(responder.beeps(), 1);
        }
    }
}

TEST_F(NumEditTest, OutOfRangeHandlerReplacesTheBeep) {
    edit->setMinValue(1);
    edit->setMaxValue(10);
    std::vector<QObject*> senders;
    QObject::connect(edit, &TNumEdit::OnOutOfRange, [&](QObject* sender) { senders.push_back(sender); });
    prepare("11", 0);
    // Moving the focus by code instead of Tab shows that the check hangs on losing the focus, not
    // on the key.
    other->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(senders, std::vector<QObject*>{edit});
    EXPECT_EQ(responder.beeps(), 0);
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(exits, 0);
}

TEST_F(NumEditTest, AnotherNumericFieldOnTheWayIsNeitherEnteredNorTested) {
    auto* second = new TNumEdit(&window);
    window.layout()->addWidget(second);
    second->setMinValue(1);
    second->setMaxValue(10);
    // 50 lies outside this field's own limits. If the field were entered on the way, its own check
    // would fire when the focus went back to the first one, and its text would be rewritten as
    // "50,00"; the plain "50" below rules that out.
    second->setText("50");
    QWidget::setTabOrder(edit, second);
    int secondEvents = 0;
    QObject::connect(second, &TNumEdit::OnEnter, [&] { ++secondEvents; });
    QObject::connect(second, &TNumEdit::OnExit, [&] { ++secondEvents; });
    edit->setMinValue(1);
    edit->setMaxValue(10);
    prepare("11", 0);

    QTest::keyClick(edit, Qt::Key_Tab);
    // Several rounds let a queued tug-of-war over the focus show itself before the checks.
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();

    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(second->text(), QStringLiteral("50"));
    EXPECT_EQ(secondEvents, 0);
    EXPECT_EQ(responder.beeps(), 1);
}

TEST_F(NumEditTest, TheClickThatBringsTheFocusSelectsAllLaterClicksPlaceTheCaret) {
    edit->setValue(12.5L);
    other->setFocus();
    // A click at x = 5 would normally put the caret near the start; entry selects the whole text
    // instead. The second click finds the field focused, so it only places the caret.
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(5, edit->height() / 2));
    ASSERT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->selectedText(), QStringLiteral("12,50"));

    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() - 4, edit->height() / 2));
    EXPECT_FALSE(edit->hasSelectedText());
}

TEST_F(NumEditTest, TextNeverScrollsTypingStopsWhenTheFieldIsFull) {
    edit->setDecimals(0);
    edit->setFixedWidth(60);
    QApplication::processEvents();
    prepare("", 0);
    for (int i = 0; i < 40; ++i)
        QTest::keyClick(edit, Qt::Key_8);
    const int typed = edit->text().size();
    // Bounds instead of an exact count, since glyph widths depend on the font.
    EXPECT_GT(typed, 2);
    EXPECT_LT(typed, 40);
    EXPECT_LT(edit->fontMetrics().horizontalAdvance(edit->text()), edit->width());
    // Still editable: making room lets one more in.
    QTest::keyClick(edit, Qt::Key_Backspace);
    // A 1 is no wider than an 8 in usual fonts, so it fits in the room the deleted 8 leaves.
    QTest::keyClick(edit, Qt::Key_1);
    EXPECT_EQ(edit->text().size(), typed);
    EXPECT_TRUE(edit->text().endsWith('1'));
}

} // namespace
