/*
 * Drives a lookup dialog through searching, sorting, accepting and cancelling against a sample
 * database, and checks what its caller gets back. The tests that show the dialog queue a handler
 * on the responder before they call Open(); the handler plays the user while Open() is still
 * running, and its last gesture closes the dialog. Checks inside the handler therefore see the
 * live grid and query, and checks after Open() see the returned value and the closed query. The
 * fixture presets the statement, the result column and the search panel, and a test that needs
 * something else changes them before its own Open().
 */
#include "lookup/C_PesquisaGlobal.h"

#include "db/Query.h"
#include "lookup/Gestures.h"
#include "support/SampleDatabase.h"
#include "support/ScriptedResponder.h"
#include "ui/DataGrid.h"
#include "ui/FlatButton.h"
#include "ui/PopupMenu.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The pattern is compared with UPPER(DESCRICAO), so a search finds rows only if the dialog binds
// the typed text in capitals.
const QString ItemsBySearch =
    QStringLiteral("SELECT CODIGO, DESCRICAO, PRECO FROM DEMO.ITENS WHERE UPPER(DESCRICAO) LIKE :WordSearch");

class PesquisaGlobalTest : public ::testing::Test {
protected:
    void SetUp() override {
        dialog.Query->sql().setText(ItemsBySearch);
        // Result fields count from 1, so 2 is DESCRICAO; the grid model counts from 0, which is
        // why descriptions() reads the same column as 1.
        dialog.ResultField = 2;
        dialog.WordSearch = true;
        // Counts how often the query opens, so a test can prove that a key started no search by
        // comparing the count before and after.
        QObject::connect(dialog.Query, &db::Query::opened, [this] { ++opens; });
    }

    // Reads the bound value itself, including the % signs that the dialog adds around the typed
    // text.
    QString wordSearch() const { return dialog.Query->paramByName("WordSearch").value().toString(); }

    // Takes the rows from the grid's model from top to bottom, so the result shows the order as
    // well as the content.
    QStringList descriptions() const {
        QStringList values;
        const QAbstractItemModel* model = dialog.DBGrid1->model();
        for (int row = 0; row < model->rowCount(); ++row)
            values << model->index(row, 1).data().toString();
        return values;
    }

    // Clicks the first row, which also selects it. The helper returns void because ASSERT_TRUE
    // leaves the function with a plain return; the calling handler still goes on after a failure.
    void focusGrid() {
        lookuptest::clickRow(dialog.DBGrid1, 0);
        ASSERT_TRUE(dialog.DBGrid1->hasFocus());
    }

    // Members are built in this order and destroyed in reverse, so the responder and the database
    // exist before the dialog and outlive it.
    support::ScriptedResponder responder;
    support::SampleDatabase database;
    TF_PesquisaGlobal dialog;
    int opens = 0;
};

TEST_F(PesquisaGlobalTest, LayoutAndMenus) {
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Pesquisa "));
    EXPECT_EQ(dialog.size(), QSize(426, 336));
    EXPECT_EQ(dialog.B_OK->text(), QStringLiteral("&OK"));
    EXPECT_EQ(dialog.B_Cancela->text(), QStringLiteral("&Cancela"));
    EXPECT_TRUE(dialog.RadioButton1->isChecked());

    QStringList items;
    // A separator has neither text nor shortcut, so it shows up as a lone "|" in the expected
    // list.
    for (QAction* action : dialog.PopupMenu1->actions())
        items << action->text() + "|" + action->shortcut().toString();
    // The menu names the key Enter; both Enter keys of the keyboard answer.
    EXPECT_EQ(items, (QStringList{"&Pesquisar|F3", "|", "OK|Enter", "Cancela|Esc"}));
    EXPECT_EQ(dialog.OK1->shortcuts(), (QList<QKeySequence>{Qt::Key_Enter, Qt::Key_Return}));
    ASSERT_EQ(dialog.PopupMenu2->actions().size(), 1);
    EXPECT_EQ(dialog.Pesquisar2->text(), QStringLiteral("&Localizar"));
    EXPECT_EQ(dialog.Pesquisar2->shortcuts(), (QList<QKeySequence>{Qt::Key_Enter, Qt::Key_Return}));
}

TEST_F(PesquisaGlobalTest, SearchModesBindTheTextInCapitalsAndEnterInThePanelMovesToTheGrid) {
    struct Case {
        const char* name;
        QRadioButton* mode;
        QString typed;
        bool enterOnTheModeButton; // else in the search box
        QString parameter;
        QStringList rows;
    };
    // The mode decides where the % goes: " ca " is trimmed and bound as %CA%, "ma" as MA% and
    // "nhA" as %NHA. Enter is pressed once on a mode button and otherwise in the search box, since
    // both must start the search.
    const std::vector<Case> cases = {
        {"contents", dialog.RadioButton1, " ca ", false, "%CA%", {"Alcatra", "Picanha"}},
        {"starting", dialog.RadioButton2, "ma", true, "MA%", {"Maminha"}},
        {"ending", dialog.RadioButton3, "nhA", false, "%NHA", {"Picanha", "Maminha", "Fraldinha"}},
        // Only a to z are raised; a quote stays inside the bound value.
        {"quote and accent", dialog.RadioButton1, "d'ã", false, "%D'ã%", {}},
    };
    // Showing the dialog has to clear this text; the handler finds the box empty and the first
    // search unfiltered.
    dialog.Word_Search->setText("left by an earlier caller");
    responder.onNextDialog([&](QDialog&) {
        EXPECT_TRUE(dialog.Panel1->isVisible());
        EXPECT_TRUE(dialog.Pesquisar1->isEnabled());
        EXPECT_EQ(dialog.Word_Search->text(), QString());
        EXPECT_TRUE(dialog.Word_Search->hasFocus());
        // An empty box still binds a pattern, "%%", which matches any description, so the dialog
        // opens with the full list.
        EXPECT_EQ(wordSearch(), "%%");
        EXPECT_EQ(descriptions().size(), support::SampleDatabase::ItemCount);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            QTest::mouseClick(c.mode, Qt::LeftButton);
            dialog.Word_Search->setText(c.typed);
            // The cast gives both branches the common type QWidget*; the two pointer types do not
            // convert to each other.
            QWidget* enterOn = c.enterOnTheModeButton ? static_cast<QWidget*>(c.mode) : dialog.Word_Search;
            enterOn->setFocus();
            QTest::keyClick(enterOn, Qt::Key_Return);
            EXPECT_EQ(wordSearch(), c.parameter);
            EXPECT_EQ(descriptions(), c.rows);
            EXPECT_TRUE(dialog.DBGrid1->hasFocus());
            EXPECT_TRUE(dialog.isVisible()) << "a search never closes the dialog";
        }
        // The last search left the focus in the grid, where Esc cancels, so Open() returns an
        // empty QVariant.
        QTest::keyClick(dialog.DBGrid1, Qt::Key_Escape);
    });

    EXPECT_EQ(dialog.Open(), QVariant());
    EXPECT_EQ(dialog.Query->sql().text(), ItemsBySearch) << "typed text never becomes statement text";
    EXPECT_FALSE(dialog.Query->active());
    EXPECT_TRUE(responder.messages().empty());
}

TEST_F(PesquisaGlobalTest, OkReturnsTheResultFieldAndGetResultsKeepsTheRowAcceptedLast) {
    responder.onNextDialog([&](QDialog&) {
        lookuptest::clickRow(dialog.DBGrid1, 2);
        QTest::keyClick(dialog.DBGrid1, Qt::Key_Return);
    });
    EXPECT_EQ(dialog.Open(), QVariant("Maminha"));
    EXPECT_FALSE(dialog.Query->active());
    // The query is already closed here, so GetResults must answer from values kept when the row
    // was accepted. Grid row 2 is the item with CODIGO 3.
    EXPECT_EQ(dialog.GetResults(1).toInt(), 3);
    EXPECT_EQ(dialog.GetResults(2), QVariant("Maminha"));
    EXPECT_DOUBLE_EQ(dialog.GetResults(3).toDouble(), 45.0);
    // The statement selects three columns; a number past the last one gives an empty QVariant.
    EXPECT_EQ(dialog.GetResults(4), QVariant());

    responder.onNextDialog([&](QDialog&) {
        lookuptest::clickRow(dialog.DBGrid1, 0);
        QTest::mouseClick(dialog.B_Cancela, Qt::LeftButton);
    });
    EXPECT_EQ(dialog.Open(), QVariant());
    // The cancelled call had row 0 selected, yet the row accepted earlier is still the one
    // reported.
    EXPECT_EQ(dialog.GetResults(2), QVariant("Maminha"));

    // A double click accepts like OK: grid row 4 is CODIGO 5, "Cupim".
    responder.onNextDialog([&](QDialog&) { lookuptest::doubleClickRow(dialog.DBGrid1, 4); });
    EXPECT_EQ(dialog.Open(), QVariant("Cupim"));
    EXPECT_EQ(dialog.GetResults(1).toInt(), 5);
}

TEST_F(PesquisaGlobalTest, EscAndF3AnswerOnlyWhileTheGridHasTheFocus) {
    responder.onNextDialog([&](QDialog&) {
        // The text is typed but not searched yet. F3 and Esc in the box must do nothing, and the
        // same text is then used when F3 comes from the grid.
        QTest::keyClicks(dialog.Word_Search, "pic");
        const int opensBefore = opens;
        QTest::keyClick(dialog.Word_Search, Qt::Key_F3);
        QTest::keyClick(dialog.Word_Search, Qt::Key_Escape);
        EXPECT_EQ(opens, opensBefore);
        EXPECT_TRUE(dialog.isVisible());

        focusGrid();
        QTest::keyClick(dialog.DBGrid1, Qt::Key_F3);
        EXPECT_EQ(wordSearch(), "%PIC%");
        EXPECT_EQ(descriptions(), QStringList{"Picanha"});
        QTest::keyClick(dialog.DBGrid1, Qt::Key_Escape);
        EXPECT_FALSE(dialog.isVisible());
    });
    EXPECT_EQ(dialog.Open(), QVariant());

    // Without the search panel F3 does nothing, and the statement needs no parameter.
    dialog.WordSearch = false;
    // The same dialog is shown again with other settings, so Open() has to take the statement and
    // WordSearch afresh on each call.
    dialog.Query->sql().setText("SELECT CODIGO, DESCRICAO FROM DEMO.ITENS");
    responder.onNextDialog([&](QDialog&) {
        EXPECT_FALSE(dialog.Panel1->isVisible());
        EXPECT_FALSE(dialog.Pesquisar1->isEnabled());
        EXPECT_TRUE(dialog.DBGrid1->hasFocus());
        const int opensBefore = opens;
        QTest::keyClick(dialog.DBGrid1, Qt::Key_F3);
        EXPECT_EQ(opens, opensBefore);
        QTest::keyClick(dialog.DBGrid1, Qt::Key_Return);
    });
    EXPECT_EQ(dialog.Open(), QVariant("Alcatra"));
    EXPECT_TRUE(responder.messages().empty());
}

TEST_F(PesquisaGlobalTest, TitleClicksSortAscendingThenDescendingAndKeepTheSearch) {
    responder.onNextDialog([&](QDialog&) {
        QTest::keyClicks(dialog.Word_Search, "a");
        QTest::keyClick(dialog.Word_Search, Qt::Key_Return);
        // Model column 1 is DESCRICAO. The first click sorts ascending and the second turns the
        // order round; "Cupim" has no A and stays out both times, which shows that sorting keeps
        // the filter.
        lookuptest::clickTitle(dialog.DBGrid1, 1);
        EXPECT_EQ(descriptions(), (QStringList{"Alcatra", "Fraldinha", "Maminha", "Picanha"}));
        lookuptest::clickTitle(dialog.DBGrid1, 1);
        EXPECT_EQ(descriptions(), (QStringList{"Picanha", "Maminha", "Fraldinha", "Alcatra"}));
        EXPECT_EQ(wordSearch(), "%A%");
        EXPECT_TRUE(dialog.isVisible());
        dialog.B_Cancela->click();
    });
    EXPECT_EQ(dialog.Open(), QVariant());
    EXPECT_TRUE(responder.messages().empty());
}

TEST_F(PesquisaGlobalTest, AStatementThatFailsAtShowIsReportedAndLeavesAnEmptyGrid) {
    dialog.Query->sql().setText("SELECT NADA FROM DEMO.ITENS WHERE DESCRICAO LIKE :WordSearch");
    responder.onNextDialog([&](QDialog&) {
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.DBGrid1->model()->rowCount(), 0);
        // OK with no row to accept returns an empty value, just as cancelling does.
        dialog.B_OK->click();
    });
    EXPECT_EQ(dialog.Open(), QVariant());
    EXPECT_EQ(dialog.GetResults(1), QVariant());
    // The count is asserted first because the next lines index into the list.
    ASSERT_EQ(responder.messages().size(), 1u);
    EXPECT_EQ(responder.messages()[0].kind, ui::MessageKind::Error);
    EXPECT_TRUE(responder.messages()[0].text.contains("NADA"));
}

} // namespace
