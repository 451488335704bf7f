// The multi-selection lookup driven by clicks and keys: which values the list holds and when the
// selection goes.

#include "Gestures.h"
#include "LookupSample.h"

#include "db/Query.h"
#include "lookup/C_PesquisaMultiplaSelecao5.h"
#include "support/ScriptedResponder.h"
#include "ui/FlatButton.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using lookuptest::clickRow;
using lookuptest::clickTitle;
using lookuptest::press;
using lookuptest::type;

using lookuptest::productsSql;

// Opens the lookup with scripted steps and hands back its outcome. The sample is declared first so
// that the dialog and its query are destroyed while the database still exists.
class MultiSelectionTest : public ::testing::Test {
protected:
    // The steps are queued before Open is called, because they run while the dialog is showing and
    // Open returns only when it has ended. Column 1 supplies the returned values and column 2 is
    // preselected for searching.
    std::optional<QStringList> open(const std::function<void()>& steps, pgStyleMultiplaSelecao style,
                                    const QString& sql = productsSql, const QString& order = QStringLiteral("CODIGO")) {
        responder.onNextDialog([&](QDialog&) { steps(); });
        return dialog->Open(sql, 1, 2, 3, style, order);
    }
    std::optional<QStringList> open(const std::function<void()>& steps) {
        return open(steps, pgWordSearchMultiplaSelecao);
    }

    lookuptest::LookupSample sample{500};
    support::ScriptedResponder responder;
    std::unique_ptr<TF_PesquisaMultiplaSelecao5> dialog = std::make_unique<TF_PesquisaMultiplaSelecao5>();
};

TEST_F(MultiSelectionTest, ChosenRowsComeBackInRowOrderWhateverTheClickOrder) {
    EXPECT_EQ(F_PesquisaMultiplaSelecao5, dialog.get());
    const auto chosen = open([&] {
        EXPECT_EQ(dialog->ComboBox1->currentText(), QStringLiteral("DESCRICAO"));
        // The selected rows go from {2} to {0, 2}, {0, 2, 4} and {0, 1, 2, 4}; the second
        // Ctrl+click on row 4 takes it out again. Rows 0, 1 and 2 are the codes 10, 11 and 20.
        clickRow(dialog->DBGrid1, 2);
        clickRow(dialog->DBGrid1, 0, Qt::ControlModifier);
        clickRow(dialog->DBGrid1, 4, Qt::ControlModifier);
        clickRow(dialog->DBGrid1, 1, Qt::ControlModifier);
        clickRow(dialog->DBGrid1, 4, Qt::ControlModifier);
        press(dialog->DBGrid1, Qt::Key_Return);
    });
    EXPECT_EQ(chosen, (QStringList{"10", "11", "20"}));
    // The global pointer follows the dialog's lifetime and must read as null once the dialog is
    // destroyed.
    dialog.reset();
    EXPECT_TRUE(F_PesquisaMultiplaSelecao5.isNull());
}

TEST_F(MultiSelectionTest, SelectAllThenOkReturnsEveryRowInOrder) {
    const auto chosen = open(
        [&] {
            QTest::mouseClick(dialog->B_SelecionarTudo, Qt::LeftButton);
            // Rows count from 0, so 499 is the last of the 500: selecting everything has moved
            // through the whole result.
            EXPECT_EQ(dialog->QueryConsulta->getBookmark().row, 499);
            QTest::mouseClick(dialog->B_OK, Qt::LeftButton);
        },
        pgWordSearchMultiplaSelecao, QStringLiteral("SELECT ID, NOME FROM DEMO.LINHAS"), QStringLiteral("ID"));
    ASSERT_TRUE(chosen);
    ASSERT_EQ(chosen->size(), 500);
    for (int id = 1; id <= 500; ++id)
        ASSERT_EQ(chosen->at(id - 1), QString::number(id));
}

TEST_F(MultiSelectionTest, OutcomesOfOkCancelSearchAndDoubleClick) {
    struct Case {
        const char* name;
        std::function<void()> steps;
        std::optional<QStringList> result;
    };
    // A list, even an empty one, means the user accepted, while nullopt means the dialog was
    // cancelled. Accepting without a selection gives the empty list and does not fall back on the
    // current row.
    const std::vector<Case> cases = {
        {"a search leaving one row closes with its value",
         [&] {
             type(dialog->Word_Search, QStringLiteral("picanha"));
             QTest::keyClick(dialog->Word_Search, Qt::Key_Return);
         },
         QStringList{"11"}},
        {"the one row left selected, not the current row",
         [&] {
             // Row 1 is selected and deselected again, which leaves it current while only row 3 is
             // selected. The result must come from row 3, code 30.
             clickRow(dialog->DBGrid1, 3);
             clickRow(dialog->DBGrid1, 1, Qt::ControlModifier);
             clickRow(dialog->DBGrid1, 1, Qt::ControlModifier);
             QTest::mouseClick(dialog->B_OK, Qt::LeftButton);
         },
         QStringList{"30"}},
        {"OK with several rows and none selected", [&] { QTest::mouseClick(dialog->B_OK, Qt::LeftButton); },
         QStringList{}},
        {"a double-click takes the row under the mouse", [&] { lookuptest::doubleClickRow(dialog->DBGrid1, 3); },
         QStringList{"30"}},
        {"a title click clears the selection",
         [&] {
             clickRow(dialog->DBGrid1, 1);
             clickRow(dialog->DBGrid1, 2, Qt::ControlModifier);
             // Sorting moves the rows, so a selection kept by row number would point at other
             // products.
             clickTitle(dialog->DBGrid1, 1);
             EXPECT_TRUE(dialog->DBGrid1->selectedRows().empty());
             press(dialog->DBGrid1, Qt::Key_Return);
         },
         QStringList{}},
        {"a search clears the selection and ends quietly on several rows",
         [&] {
             // "bovina" leaves two rows, so the dialog stays open with the focus in the search
             // box. Return in the grid then accepts with nothing selected.
             clickRow(dialog->DBGrid1, 3);
             type(dialog->Word_Search, QStringLiteral("bovina"));
             QTest::keyClick(dialog->Word_Search, Qt::Key_Return);
             EXPECT_EQ(QApplication::focusWidget(), dialog->Word_Search);
             EXPECT_TRUE(dialog->DBGrid1->selectedRows().empty());
             press(dialog->DBGrid1, Qt::Key_Return);
         },
         QStringList{}},
        {"Esc cancels", [&] { press(dialog->ComboBox2, Qt::Key_Escape); }, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One dialog serves all the cases, and a word left by an earlier one must not mix with the
        // next.
        dialog->Word_Search->clear();
        EXPECT_EQ(open(c.steps), c.result);
    }
}

TEST_F(MultiSelectionTest, WithoutSearchPanelRowsAreStillSelectedSortedAndTaken) {
    const auto chosen = open(
        [&] {
            EXPECT_FALSE(dialog->Panel1->isVisible());
            EXPECT_FALSE(dialog->B_Localiza->isVisible());
            EXPECT_EQ(QApplication::focusWidget(), dialog->DBGrid1);
            // Open sorted by code, where rows 0 and 1 would be 10 and 11. Getting 10 and 20 proves
            // that the click on the title took effect.
            clickTitle(dialog->DBGrid1, 1);
            clickRow(dialog->DBGrid1, 0);
            clickRow(dialog->DBGrid1, 1, Qt::ControlModifier);
            press(dialog->DBGrid1, Qt::Key_Return);
        },
        pgSingleMultiplaSelecao);
    // By description: "Alcatra bovina", then "Costela D'AVILA".
    EXPECT_EQ(chosen, (QStringList{"10", "20"}));
}

} // namespace
