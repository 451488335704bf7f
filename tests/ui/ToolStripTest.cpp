/*
 * Checks the layout and look of the tool strip and its flat buttons, and the reach of access keys
 * and menu shortcuts. Windows are shown and exposed before geometry or pixels are read, and made
 * active before keys are sent, because shortcuts depend on the active window. Positions are exact
 * pixels, so changing a size in the widgets means changing these numbers.
 */
#include "ui/ToolStrip.h"
#include "ui/FlatButton.h"
#include "ui/PopupMenu.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

TEST(ToolStripTest, WhiteStripWithSpacerBarAndBottomLineHoldsButtonsLeftToRight) {
    QWidget window;
    window.resize(400, 200);
    auto* layout = new QVBoxLayout(&window);
    // Without margins the strip spans the full 400 pixels from the window's corner, as the
    // rectangles below expect.
    layout->setContentsMargins(0, 0, 0, 0);
    auto* strip = new ui::ToolStrip(&window);
    layout->addWidget(strip);
    layout->addStretch();
    strip->addSpacer("gap", 1);
    ui::FlatButton* first = strip->addButton("B_Um", "&Um", "Primeiro");
    strip->addDivider("divider");
    ui::FlatButton* wide = strip->addButton("B_Dois", "&Dois", "Segundo", 120);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // The parts add up to 5 + 30 + 3 = 38, but the bottom line starts at 34, on the bar's last
    // pixel row, which leaves 37.
    EXPECT_EQ(strip->height(), 37);
    EXPECT_EQ(strip->topSpacer()->geometry(), QRect(0, 0, 400, 5));
    EXPECT_EQ(strip->bar()->geometry(), QRect(0, 5, 400, 30));
    EXPECT_EQ(strip->bottomLine()->geometry(), QRect(0, 34, 400, 3));
    EXPECT_EQ(strip->palette().color(QPalette::Window), QColor(Qt::white));
    EXPECT_EQ(first->x(), 1);
    EXPECT_EQ(first->size(), QSize(65, 26));
    // The spacer takes 1 pixel, the first button 65 and the divider 8, so the second button starts
    // at 74.
    EXPECT_EQ(wide->x(), 1 + 65 + 8);
    EXPECT_EQ(wide->width(), 120);
}

TEST(ToolStripTest, FlatButtonsAreBoldNavyTextOnlyWithTooltipAndTakeNoFocus) {
    QWidget window;
    auto* edit = new QLineEdit(&window);
    ui::FlatButton button("&Sair", "Fechar a tela", &window);
    // Keeps the button clear of the edit, which stays in the window's top left corner.
    button.move(0, 30);
    int clicks = 0;
    QObject::connect(&button, &QAbstractButton::clicked, [&] { ++clicks; });
    window.show();
    edit->setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    EXPECT_TRUE(button.autoRaise());
    EXPECT_EQ(button.toolButtonStyle(), Qt::ToolButtonTextOnly);
    EXPECT_TRUE(button.font().bold());
    EXPECT_EQ(button.palette().color(QPalette::ButtonText), QColor(0, 0, 128));
    EXPECT_EQ(button.toolTip(), QStringLiteral("Fechar a tela"));
    EXPECT_EQ(button.size(), QSize(65, 26));

    QTest::mouseClick(&button, Qt::LeftButton);
    // The underlined letter clicks too (the click is animated, so it comes a moment later).
    QTest::keyClick(edit, Qt::Key_S, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return clicks == 2; }));
    // Neither the mouse click nor the access key may take the focus from the edit.
    EXPECT_TRUE(edit->hasFocus());
}

// A button that cannot be clicked must not look like one that can (the lookup's "Localizar" while
// its search box is empty): the same button drawn enabled and disabled differs, and only the
// enabled one is navy.
TEST(ToolStripTest, ADisabledFlatButtonLooksDisabled) {
    ui::ToolStrip strip;
    strip.resize(200, ui::ToolStrip::StripHeight);
    ui::FlatButton* button = strip.addButton("B_Localiza", "&Localizar", "Localiza um registro", 80);
    strip.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&strip));

    const QImage enabled = button->grab().toImage();
    button->setEnabled(false);
    const QImage disabled = button->grab().toImage();
    EXPECT_NE(enabled, disabled);
    // Counts exact navy only. Smoothed letter edges blend into other colours, so the checks ask
    // for some or none and not for a fixed number.
    const auto navyPixels = [](const QImage& image) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += image.pixelColor(x, y) == QColor(0, 0, 128);
        return count;
    };
    EXPECT_GT(navyPixels(enabled), 0);
    EXPECT_EQ(navyPixels(disabled), 0);
}

TEST(PopupMenuTest, ItemShortcutsWorkFromAnyControlOfTheOwnerOnly) {
    QWidget owner;
    auto* layout = new QVBoxLayout(&owner);
    auto* edit = new QLineEdit(&owner);
    auto* inner = new QWidget(&owner);
    // Sits one level deeper than the first edit, to show that the shortcut reaches beyond the
    // owner's direct children.
    auto* deepEdit = new QLineEdit(inner);
    layout->addWidget(edit);
    layout->addWidget(inner);
    auto* menu = new ui::PopupMenu(&owner);
    int triggered = 0;
    QAction* item = menu->addItem("Pesquisar1", "&Pesquisar", QKeySequence(Qt::Key_F3));
    QObject::connect(item, &QAction::triggered, [&] { ++triggered; });
    QWidget other;
    auto* otherEdit = new QLineEdit(&other);

    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&owner));
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_F3);
    deepEdit->setFocus();
    QTest::keyClick(deepEdit, Qt::Key_F3);
    // One trigger came from each edit.
    EXPECT_EQ(triggered, 2);

    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    otherEdit->setFocus();
    QTest::keyClick(otherEdit, Qt::Key_F3);
    // F3 in another active window leaves the count at 2.
    EXPECT_EQ(triggered, 2);

    EXPECT_EQ(item->objectName(), QStringLiteral("Pesquisar1"));
    EXPECT_EQ(owner.contextMenuPolicy(), Qt::CustomContextMenu);
    // Emitted by hand in place of a right click. The menu must open without blocking, or the next
    // check would not run while it is visible.
    emit owner.customContextMenuRequested(QPoint(5, 5));
    EXPECT_TRUE(menu->isVisible());
    menu->close();
}

} // namespace
