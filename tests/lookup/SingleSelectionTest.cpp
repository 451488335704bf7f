// The single-selection lookups driven by keys and clicks: what each gesture does, what Open
// returns, and what stays for the next caller.

#include "Gestures.h"
#include "LookupSample.h"

#include "db/DatabaseError.h"
#include "db/Query.h"
#include "lookup/C_PesquisaGlobal2.h"
#include "lookup/C_PesquisaGlobal5.h"
#include "support/ScriptedResponder.h"
#include "ui/FlatButton.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

using lookuptest::clickTitle;
using lookuptest::doubleClickRow;
using lookuptest::press;
using lookuptest::type;

using lookuptest::productsSql;

// Returns the object name of the focused widget, or an empty string when nothing has the focus, so
// a lost focus shows up as a failed comparison and not as a crash.
QString focused() {
    return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
}

// Looks for a line that begins with WHERE. The marker line begins with a comment sign, and a
// condition in the caller's own statement stands further along its line, so neither counts as a
// filter.
bool hasFilter(const db::Query& query) {
    const QStringList lines = query.sql().strings();
    return std::any_of(lines.begin(), lines.end(), [](const QString& line) { return line.startsWith("WHERE "); });
}

// Keeps both dialogs for the whole test, so that a test can open one several times and see what
// carries over. They are declared after the sample and are destroyed before it.
class SingleSelectionTest : public ::testing::Test {
protected:
    // Returns column 1, CODIGO, and preselects column 2, DESCRICAO. The operator numbers differ
    // between the two helpers because the lists are ordered differently: "Contendo" is 1 in
    // global2 and 3 in global5.
    QVariant open2(pgStyle style = pgWordSearch) { return global2.Open(productsSql, 1, 2, 1, style); }
    QVariant open5(pgStyle style = pgWordSearch) {
        return global5.Open(productsSql, 1, 2, 3, style, QStringLiteral("CODIGO"));
    }

    lookuptest::LookupSample sample;
    support::ScriptedResponder responder;
    TF_PesquisaGlobal2 global2;
    TF_PesquisaGlobal5 global5;
};

// Three searches in one showing of the dialog take the three ways a search can end: two rows,
// none, and exactly one, which closes the dialog by itself.
TEST_F(SingleSelectionTest, StripSearchAcceptsOneRowEndsQuietlyOnSeveralAndGoesToTheGridOnNone) {
    responder.onNextDialog([&](QDialog&) {
        EXPECT_EQ(focused(), QStringLiteral("Word_Search"));
        // The search button follows the text: it is disabled while the box is empty and enabled
        // once something is typed.
        EXPECT_FALSE(global5.B_Localiza->isEnabled());
        type(global5.Word_Search, QStringLiteral("bovina"));
        EXPECT_TRUE(global5.B_Localiza->isEnabled());
        QTest::keyClick(global5.Word_Search, Qt::Key_Return);
        EXPECT_TRUE(global5.isVisible());
        EXPECT_EQ(focused(), QStringLiteral("Word_Search"));
        EXPECT_EQ(global5.Query->getBookmark().row, 0);
        EXPECT_EQ(global5.DBGrid1->model()->rowCount(), 2);

        // Selecting the old word first makes the typed one replace it; otherwise the search would
        // be for both words run together.
        global5.Word_Search->selectAll();
        type(global5.Word_Search, QStringLiteral("zzz"));
        QTest::keyClick(global5.Word_Search, Qt::Key_Return);
        EXPECT_TRUE(global5.isVisible());
        EXPECT_EQ(focused(), QStringLiteral("DBGrid1"));
        // Finding nothing does not close the dialog or restore the earlier rows; the grid stays
        // empty until the next search.
        EXPECT_TRUE(global5.Query->isEmpty());

        global5.Word_Search->selectAll();
        type(global5.Word_Search, QStringLiteral("picanha"));
        QTest::keyClick(global5.Word_Search, Qt::Key_Return);
    });
    EXPECT_EQ(open5(), QVariant(QStringLiteral("11")));
    // The query is closed again by the time Open returns, and the search without a result showed
    // no message box.
    EXPECT_FALSE(global5.Query->active());
    EXPECT_TRUE(responder.messages().empty());
}

TEST_F(SingleSelectionTest, KeysAndMouseEndOrSearchAsEachDialogDefines) {
    // Describes one gesture and the state expected right after it. An empty focusAfter means the
    // focus is not checked.
    struct Case {
        const char* name;
        lookup::LookupDialog* dialog;
        std::function<void()> gesture;
        bool open;          // still open after the gesture
        QVariant result;    // when it closed
        bool searched;      // the statement carries a filter
        QString focusAfter; // when still open
    };
    auto& g2 = global2;
    auto& g5 = global5;
    // An invalid QVariant is the result of a cancelled dialog. It also serves the cases that stay
    // open, since the handler below rejects those itself.
    const QVariant none;
    // Cases that are accepted without a search return 10 because the first row is current, except
    // for the double-click, which takes row 2, code 20. Searches with an empty box still write a
    // filter line, and the dialog stays open because they leave several rows.
    const std::vector<Case> cases = {
        {"2: Enter in the search box searches and goes to the grid", &g2,
         [&] {
             // Only one row matches, yet this dialog stays open and moves to the grid, whereas the
             // same search in global5 accepts the row at once.
             type(g2.Word_Search, QStringLiteral("picanha"));
             QTest::keyClick(g2.Word_Search, Qt::Key_Return);
         },
         true, none, true, QStringLiteral("DBGrid1")},
        {"2: Enter on a case button searches", &g2, [&] { press(g2.RadioIdentico, Qt::Key_Return); }, true, none, true,
         QStringLiteral("DBGrid1")},
        {"5: Enter on a case button is OK",
         &g5,
         [&] { press(g5.RadioIdentico, Qt::Key_Return); },
         false,
         QStringLiteral("10"),
         false,
         {}},
        {"2: Enter on the operator list searches", &g2, [&] { press(g2.ComboBox2, Qt::Key_Return); }, true, none, true,
         QStringLiteral("DBGrid1")},
        {"5: Enter on the operator list is OK",
         &g5,
         [&] { press(g5.ComboBox2, Qt::Key_Return); },
         false,
         QStringLiteral("10"),
         false,
         {}},
        {"2: Enter in the grid is OK",
         &g2,
         [&] { press(g2.DBGrid1, Qt::Key_Return); },
         false,
         QStringLiteral("10"),
         false,
         {}},
        {"2: F3 in the grid searches", &g2, [&] { press(g2.DBGrid1, Qt::Key_F3); }, true, none, true,
         QStringLiteral("DBGrid1")},
        {"5: F3 in the column list searches with an empty text", &g5, [&] { press(g5.ComboBox1, Qt::Key_F3); }, true,
         none, true, QStringLiteral("ComboBox1")},
        {"2: Esc in the column list cancels",
         &g2,
         [&] { press(g2.ComboBox1, Qt::Key_Escape); },
         false,
         none,
         false,
         {}},
        {"5: Esc in the search box cancels",
         &g5,
         [&] { press(g5.Word_Search, Qt::Key_Escape); },
         false,
         none,
         false,
         {}},
        {"5: double-click on a row is OK on that row",
         &g5,
         [&] { doubleClickRow(g5.DBGrid1, 2); },
         false,
         QStringLiteral("20"),
         false,
         {}},
        {"2: the search button searches",
         &g2,
         [&] { QTest::mouseClick(g2.B_Pesquisa, Qt::LeftButton); },
         true,
         none,
         true,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The search text outlives a closed dialog, so both boxes are emptied to keep one case
        // from filtering the next.
        g2.Word_Search->clear();
        g5.Word_Search->clear();
        responder.onNextDialog([&](QDialog&) {
            c.gesture();
            EXPECT_EQ(c.dialog->isVisible(), c.open);
            EXPECT_EQ(hasFilter(c.dialog == &g2 ? *g2.Query : *g5.Query), c.searched);
            // Tests the real state and not c.open: if a gesture wrongly leaves the dialog open, it
            // still has to be rejected here, or Open would not return and the test would hang.
            if (c.dialog->isVisible()) {
                if (!c.focusAfter.isEmpty()) {
                    EXPECT_EQ(focused(), c.focusAfter);
                }
                c.dialog->reject();
            }
        });
        EXPECT_EQ(c.dialog == &g2 ? open2() : open5(), c.result);
    }
}

// The first part shows that each Open sets both lists from its arguments. The second changes
// everything in one showing and then checks what the next one kept.
TEST_F(SingleSelectionTest, ListsFollowEachOpenWhileTheSearchTextAndCaseButtonStay) {
    struct Case {
        lookup::LookupDialog* dialog;
        int defaultOperator;
        QString operatorText;
    };
    // The same number picks different words: 1 is "Contendo" in global2 but "Iniciado" in global5,
    // and 3 is "Finalizado" in global2 but "Contendo" in global5.
    const std::vector<Case> cases = {{&global2, 1, QStringLiteral("Contendo")},
                                     {&global2, 3, QStringLiteral("Finalizado")},
                                     {&global5, 1, QStringLiteral("Iniciado")},
                                     {&global5, 3, QStringLiteral("Contendo")}};
    for (const Case& c : cases) {
        responder.onNextDialog([&](QDialog&) {
            EXPECT_EQ(c.dialog->ComboBox2->currentText(), c.operatorText);
            EXPECT_EQ(c.dialog->ComboBox1->currentText(), QStringLiteral("DESCRICAO"));
            c.dialog->reject();
        });
        // The two Open methods take different arguments, as only that of global5 has an order
        // column, so the call cannot go through the common base pointer.
        if (c.dialog == &global2)
            global2.Open(productsSql, 1, 2, c.defaultOperator, pgWordSearch);
        else
            global5.Open(productsSql, 1, 2, c.defaultOperator, pgWordSearch, {});
    }

    responder.onNextDialog([&](QDialog&) {
        type(global5.Word_Search, QStringLiteral("bov"));
        QTest::mouseClick(global5.RadioMinuscula, Qt::LeftButton);
        // Moves both lists away from the values open5 asks for, so that the next opening has
        // something to set back.
        global5.ComboBox1->setCurrentIndex(0);
        global5.ComboBox2->setCurrentIndex(5);
        // The search leaves a filter in the statement, which the next Open must not inherit.
        press(global5.Word_Search, Qt::Key_F3);
        press(global5.Word_Search, Qt::Key_Escape);
    });
    open5();
    responder.onNextDialog([&](QDialog&) {
        EXPECT_EQ(focused(), QStringLiteral("Word_Search"));
        // The old word is kept but selected, so typing replaces it.
        EXPECT_EQ(global5.Word_Search->selectedText(), QStringLiteral("bov"));
        EXPECT_TRUE(global5.B_Localiza->isEnabled());
        EXPECT_TRUE(global5.RadioMinuscula->isChecked());
        EXPECT_EQ(global5.ComboBox1->currentText(), QStringLiteral("DESCRICAO"));
        EXPECT_EQ(global5.ComboBox2->currentText(), QStringLiteral("Contendo"));
        EXPECT_FALSE(hasFilter(*global5.Query));
        // All five products are back, which shows that the kept word is not applied until the user
        // searches again.
        EXPECT_EQ(global5.DBGrid1->model()->rowCount(), lookuptest::LookupSample::ProductCount);
        global5.reject();
    });
    open5();
}

TEST_F(SingleSelectionTest, RowIdIsCountedButNeitherOfferedNorShown) {
    // The column called "RowId" holds the product code and stands first, so DESCRICAO is still
    // column 2 for Open, although it is the first entry of the list the user sees.
    const QString withRowId = QStringLiteral("SELECT CODIGO \"RowId\", DESCRICAO, CODIGO FROM DEMO.PRODUTOS");
    responder.onNextDialog([&](QDialog&) {
        EXPECT_EQ(global5.ComboBox1->count(), 2);
        EXPECT_EQ(global5.ComboBox1->currentText(), QStringLiteral("DESCRICAO"));
        EXPECT_EQ(global5.ComboBox1->findText(QStringLiteral("RowId")), -1);
        EXPECT_TRUE(global5.DBGrid1->isColumnHidden(0));
        // "o" occurs in four descriptions, so the search refills the grid without closing the
        // dialog, and the column has to stay hidden. Sorted by description the first row is
        // "Alcatra bovina", and the hidden column 1 returns its code, 10.
        type(global5.Word_Search, QStringLiteral("o"));
        press(global5.Word_Search, Qt::Key_F3);
        EXPECT_TRUE(global5.DBGrid1->isColumnHidden(0));
        press(global5.DBGrid1, Qt::Key_Return);
    });
    EXPECT_EQ(global5.Open(withRowId, 1, 2, 3, pgWordSearch, QStringLiteral("DESCRICAO")),
              QVariant(QStringLiteral("10")));

    // The next caller's first column is an ordinary one again.
    responder.onNextDialog([&](QDialog&) {
        // The grid is reused, so a hidden column has to be shown again when the next statement has
        // an ordinary one in its place.
        EXPECT_FALSE(global5.DBGrid1->isColumnHidden(0));
        global5.reject();
    });
    open5();
}

TEST_F(SingleSelectionTest, WithoutSearchPanelTheUserSortsPicksAndCancels) {
    // The same steps have to hold for both dialogs, although only global5 is given an initial
    // order column.
    for (lookup::LookupDialog* dialog : std::initializer_list<lookup::LookupDialog*>{&global2, &global5}) {
        SCOPED_TRACE(dialog->objectName().toStdString());
        const db::Query& query = dialog == &global2 ? *global2.Query : *global5.Query;
        responder.onNextDialog([&](QDialog&) {
            EXPECT_FALSE(dialog->Panel1->isVisible());
            EXPECT_EQ(focused(), QStringLiteral("DBGrid1"));
            // F3 must leave the statement untouched here, because there is no visible search panel
            // to take a text from.
            const QStringList before = query.sql().strings();
            QTest::keyClick(dialog->DBGrid1, Qt::Key_F3);
            EXPECT_EQ(query.sql().strings(), before);
            clickTitle(dialog->DBGrid1, 1);
            // The order line comes after the filter section, so it is the last line of the
            // statement.
            EXPECT_EQ(query.sql().strings().last(), QStringLiteral("ORDER BY \"DESCRICAO\""));
            doubleClickRow(dialog->DBGrid1, 1);
        });
        // Ordered by description, the second row is "Costela D'AVILA".
        EXPECT_EQ(dialog == &global2 ? open2(pgSingle) : open5(pgSingle), QVariant(QStringLiteral("20")));
    }
}

TEST_F(SingleSelectionTest, OkOnAnEmptyResultReturnsNullAndABadStatementFailsBeforeShowing) {
    // Return accepts the dialog, but there is no current row to take a value from, so the caller
    // gets the same null value as after a cancel.
    responder.onNextDialog([&](QDialog&) { press(global2.DBGrid1, Qt::Key_Return); });
    EXPECT_EQ(global2.Open(productsSql + QStringLiteral(" WHERE 1 = 0"), 1, 2, 1, pgWordSearch), QVariant());
    // The error reaches the caller from Open itself. No handler is queued for this call because no
    // dialog may appear.
    EXPECT_THROW(global5.Open(QStringLiteral("SELECT NADA FROM DEMO.PRODUTOS"), 1, 1, 1, pgWordSearch, {}),
                 db::DatabaseError);
    // The one dialog counted is that of the empty result above.
    EXPECT_EQ(responder.dialogs().size(), 1u);
    EXPECT_FALSE(global5.isVisible());
}

} // namespace
