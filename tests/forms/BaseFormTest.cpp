/*
 * Checks the base forms with real key and mouse events: the fixed layout, where Enter takes the
 * focus, and the ways to close through B_Sair. The fixture binds a grid to an open query inside a
 * form holding one control of each kind, and one event filter shared by these controls counts the
 * Enter keys that still arrive. The form has to be shown and active before keys are sent, which
 * showForm sees to, or ui::showModal in the modal test. Closing only hides the form, so a test can
 * open the same object again.
 */
#include "db/DataSource.h"
#include "db/Query.h"
#include "forms/C_Form5.h"
#include "forms/NumEdit.h"
#include "support/GeneratedRows.h"
#include "support/ScriptedResponder.h"
#include "ui/DataGrid.h"
#include "ui/FlatButton.h"
#include "ui/PopupMenu.h"
#include "ui/ToolStrip.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Counts the Enter keys that reach a control.
class EnterCounter : public QObject {
public:
    using QObject::QObject;
    int count = 0;

protected:
    // Returning false lets the event go on to the control, so counting changes nothing. Only
    // presses count, because a key click also sends a release: one click adds 1, and 0 means the
    // key was consumed before this filter ran.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return)
            ++count;
        return false;
    }
};

// A descendant with one control of every kind the Enter rule tells apart, in tab order.
class TF_Teste : public TF_Single_Form5 {
public:
    explicit TF_Teste(db::DataSource* source) {
        setObjectName("F_Teste");
        setWindowTitle("Teste");
        resize(500, 600);
        edit->setObjectName("edit");
        grid->setDataSource(source);
        table->setRowCount(2);
        table->setColumnCount(2);
        QObject::connect(okButton, &QPushButton::clicked, [this] { ++okClicks; });
        for (QWidget* w : std::initializer_list<QWidget*>{edit, grid, memo, rich, table, number, last, okButton}) {
            WorkLayout()->addWidget(w);
            w->installEventFilter(&enters);
        }
    }

    int shows = 0;
    // A by-value member with a Qt parent is not deleted twice: members die before the QObject base
    // deletes its children, and the counter takes itself off that list.
    EnterCounter enters{this};
    // Members are created in declaration order and Qt's default tab order follows creation, so
    // reordering these breaks the focus targets of the Enter test. The form, as parent, deletes
    // them.
    QLineEdit* edit = new QLineEdit(this);
    ui::DataGrid* grid = new ui::DataGrid(this);
    QPlainTextEdit* memo = new QPlainTextEdit(this);
    QTextEdit* rich = new QTextEdit(this);
    QTableWidget* table = new QTableWidget(this);
    TNumEdit* number = new TNumEdit(this);
    QLineEdit* last = new QLineEdit(this);
    // A dialog's default button must not take an Enter that the grid lets through.
    QPushButton* okButton = new QPushButton("OK", this);
    int okClicks = 0;

protected:
    void FormShow() override {
        TF_Single_Form5::FormShow();
        ++shows;
    }
};

class BaseFormTest : public ::testing::Test {
protected:
    // The form is a fixture member and exists already, so its grid is bound to a source that gets
    // its query only here.
    void SetUp() override {
        source.setQuery(query.get());
        query->open();
    }

    void showForm() {
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    }

    // Destruction runs in reverse: form goes first, while the source its grid was given and the
    // query still exist.
    support::ScriptedResponder responder;
    support::GeneratedRows rows{20};
    std::unique_ptr<db::Query> query = rows.query();
    db::DataSource source;
    TF_Teste form{&source};
};

TEST(BaseFormLayoutTest, ToolStripSairButtonAndMenuAreInPlace) {
    TF_Global_Form5 plain;
    EXPECT_EQ(plain.windowTitle(), QStringLiteral("<Inserir um Título>"));
    EXPECT_EQ(plain.minimumSize(), QSize(398, 210));
    EXPECT_EQ(plain.maximumSize(), QSize(398, 210));
    EXPECT_EQ(plain.Panel_ToolBar->objectName(), QStringLiteral("Panel_ToolBar"));
    EXPECT_EQ(plain.ToolBar1->objectName(), QStringLiteral("ToolBar1"));
    EXPECT_EQ(plain.Panel_Separator_1->width(), 1);

    // Without "&Sair" there is no Esc either.
    plain.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&plain));
    QTest::keyClick(&plain, Qt::Key_Escape);
    EXPECT_TRUE(plain.isVisible());

    TF_Single_Form5 single;
    single.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&single));
    EXPECT_EQ(single.size(), QSize(398, 210));
    EXPECT_GT(single.maximumWidth(), 398) << "the single form is sizeable";
    EXPECT_FALSE(single.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(single.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_EQ(single.Panel_ToolBar->geometry(), QRect(0, 0, 398, 37));
    EXPECT_EQ(single.B_Sair->parentWidget(), single.ToolBar1);
    EXPECT_EQ(single.B_Sair->geometry().topLeft().x(), 1);
    EXPECT_EQ(single.B_Sair->size(), QSize(65, 26));
    EXPECT_EQ(single.B_Sair->text(), QStringLiteral("&Sair"));
    EXPECT_EQ(single.B_Sair->toolTip(), QStringLiteral("Fechar a tela"));
    ASSERT_EQ(single.PopupMenu3->actions().size(), 1);
    EXPECT_EQ(single.PopupMenu3->actions()[0], single.Sair1);
    EXPECT_EQ(single.Sair1->text(), QStringLiteral("&Sair"));
    // This shortcut is what lets Esc close the single form; the plain form above stays open on the
    // same key.
    EXPECT_EQ(single.Sair1->shortcut(), QKeySequence(Qt::Key_Escape));
}

TEST_F(BaseFormTest, EnterMovesOnExceptInTheDataGridAndInMultiLineBoxes) {
    struct Case {
        const char* name;
        QWidget* start;
        int gridColumn; // column selected in the grid before Enter
        QWidget* focusAfter;
        int gridColumnAfter;
        bool controlGetsEnter;
    };
    // The grid cases select columns 0, 1 and 2 and expect 1, 2 and 0: Enter wraps inside the grid
    // and keeps the focus there. The single-line edit case expects column 0 still, so the Enter
    // that brings the focus to the grid must not also move its column.
    const std::vector<Case> cases = {
        {"single-line edit", form.edit, 0, form.grid, 0, false},
        {"grid, first column", form.grid, 0, form.grid, 1, true},
        {"grid, middle column", form.grid, 1, form.grid, 2, true},
        {"grid, last column", form.grid, 2, form.grid, 0, true},
        {"plain memo", form.memo, 0, form.memo, 0, true},
        {"rich memo", form.rich, 0, form.rich, 0, true},
        {"grid of another kind", form.table, 0, form.number, 0, false},
        {"numeric edit", form.number, 0, form.last, 0, false},
    };
    showForm();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        form.grid->setSelectedIndex(c.gridColumn);
        c.start->setFocus();
        QApplication::processEvents();
        ASSERT_TRUE(c.start->hasFocus());
        form.enters.count = 0;
        const QString memoBefore = form.memo->toPlainText();

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);

        EXPECT_EQ(QApplication::focusWidget(), c.focusAfter);
        EXPECT_EQ(form.grid->selectedIndex(), c.gridColumnAfter);
        EXPECT_EQ(form.enters.count, c.controlGetsEnter ? 1 : 0);
        if (c.start == form.memo) {
            EXPECT_EQ(form.memo->toPlainText(), memoBefore + "\n");
        }
    }
    // Checked after all cases: no Enter left text in the edit, pressed the default button, beeped
    // or closed the dialog.
    EXPECT_EQ(form.edit->text(), QString());
    EXPECT_EQ(form.okClicks, 0);
    EXPECT_EQ(responder.beeps(), 0);
    EXPECT_TRUE(form.isVisible());
}

TEST_F(BaseFormTest, EscFromAnyControlClosesLikeSair) {
    showForm();
    EXPECT_EQ(form.shows, 1);
    form.edit->setFocus();
    QTest::keyClicks(form.edit, "abc");
    QTest::keyClick(form.edit, Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());

    showForm();
    form.grid->setFocus();
    QTest::keyClick(form.grid, Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());

    showForm();
    QTest::mouseClick(form.B_Sair, Qt::LeftButton);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.shows, 3);
}

TEST_F(BaseFormTest, AModalFormClosedWithEscEndsWithCancel) {
    responder.onNextDialog([this](QDialog&) {
        form.number->setFocus();
        QTest::keyClick(form.number, Qt::Key_Escape);
    });
    EXPECT_EQ(ui::showModal(form), int(ui::ModalResult::Cancel));

    // The same through a real nested event loop.
    support::ScriptedResponder* none = nullptr;
    // Without a responder showModal runs its own event loop and blocks, so the key press has to
    // come from a timer that fires inside that loop.
    ui::setModalResponder(none);
    QTimer::singleShot(0, [this] {
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        form.edit->setFocus();
        QTest::keyClick(form.edit, Qt::Key_Escape);
    });
    // Should Esc not close it, the test fails instead of hanging.
    QTimer::singleShot(10000, &form, [this] { form.done(int(ui::ModalResult::Ok)); });
    EXPECT_EQ(ui::showModal(form), int(ui::ModalResult::Cancel));
    ui::setModalResponder(&responder);
}

TEST_F(BaseFormTest, ADescendantThatRebindsSairGetsEscToo) {
    int replaced = 0;
    // Null receiver and slot drop every connection of clicked, the closing one included. Esc, the
    // button and Sair1 then each add 1, which gives 3 only if all three end in this button's
    // click.
    QObject::disconnect(form.B_Sair, &QAbstractButton::clicked, nullptr, nullptr);
    QObject::connect(form.B_Sair, &QAbstractButton::clicked, &form, [&] { ++replaced; });
    showForm();
    form.edit->setFocus();

    QTest::keyClick(form.edit, Qt::Key_Escape);
    QTest::mouseClick(form.B_Sair, Qt::LeftButton);
    form.Sair1->trigger();

    EXPECT_EQ(replaced, 3);
    EXPECT_TRUE(form.isVisible());
}

TEST_F(BaseFormTest, RightClickOnTheBackgroundOpensTheSairMenu) {
    showForm();
    const QPoint background(form.width() - 5, 20); // on the tool strip, right of every button
    // Sent to the native window, so Qt itself finds the widget under the point and makes the
    // context menu event, as with a real mouse.
    QTest::mouseClick(form.windowHandle(), Qt::RightButton, {}, background);
    QTRY_VERIFY(form.PopupMenu3->isVisible());
    form.PopupMenu3->close();
}

} // namespace
