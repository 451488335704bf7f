// The report lookup driven by clicks and keys: the lists it returns, its marks, its "Ativos" and
// "Inativos" boxes, the statement it runs and the failures it keeps to itself.

#include "LookupSample.h"

#include "db/Query.h"
#include "lookup/C_PesquisaGlobal5Report.h"
#include "lookup/ReportGrid.h"
#include "support/ScriptedResponder.h"
#include "ui/FlatButton.h"

#include <QApplication>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QStyleOptionViewItem>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Statement order: 40, 30, 20, 11, 10; 11 and 20 come marked; 30 is the inactive one.
const QString marked =
    QStringLiteral("SELECT CASE WHEN CODIGO IN ('11', '20') THEN 1 ELSE 0 END SEL, CODIGO, DESCRICAO, "
                   "CASE WHEN CODIGO = '30' THEN 0 ELSE 1 END ativo FROM DEMO.PRODUTOS ORDER BY CODIGO DESC");
const QString unmarked = QStringLiteral("SELECT CODIGO, DESCRICAO, CASE WHEN CODIGO = '30' THEN 0 ELSE 1 END ativo "
                                        "FROM DEMO.PRODUTOS ORDER BY CODIGO DESC");
const QString plain = QStringLiteral("SELECT CODIGO, DESCRICAO FROM DEMO.PRODUTOS ORDER BY CODIGO DESC");

// A test hands its clicks and keys to open, and the responder plays them while the dialog is up.
// The helpers look up rows and positions afresh on each call, since a sort or a search in between
// moves them. One dialog serves all the openings of a test, so state left by one showing could
// reach the next.
class ReportLookupTest : public ::testing::Test {
protected:
    // The steps have to end the dialog themselves, by a button, a key, a double-click or a search
    // that takes its one row. std::nullopt stands for a cancelled or failed lookup, an empty list
    // for a confirmed one without marks. nomeCampoAtivo is not set here, so the situation filter
    // comes from the flag column of the statement.
    std::optional<QStringList> open(const QString& sql, bool multi, const std::function<void()>& steps,
                                    int resultField = 1) {
        dialog.parametrosPesquisa.Sql = sql;
        dialog.parametrosPesquisa.utilizaMultiplasSelecao = multi;
        dialog.parametrosPesquisa.ResultField = resultField;
        responder.onNextDialog([&](QDialog&) { steps(); });
        return dialog.Open();
    }

    QAbstractItemModel& shown() const { return *dialog.cxGrid1->model(); }

    // The codes (grid column 1 in both modes) in the grid's order.
    QStringList codes() const {
        QStringList texts;
        for (int row = 0; row < shown().rowCount(); ++row)
            texts << shown().index(row, 1).data().toString();
        return texts;
    }

    // The code must be on show: for one that is filtered out, indexOf gives -1 and the index is
    // invalid, with no data and an empty rectangle to click.
    QModelIndex cellOf(const QString& code, int column) const {
        return shown().index(int(codes().indexOf(code)), column);
    }

    void clickCode(const QString& code) {
        QTest::mouseClick(dialog.cxGrid1->viewport(), Qt::LeftButton, {},
                          dialog.cxGrid1->visualRect(cellOf(code, 1)).center());
    }

    // The style is asked where it draws the check box, which fills only a part of the cell.
    // HasCheckIndicator must be set, or the style lays out no box and there is no place to click.
    void tick(const QString& code) {
        QStyleOptionViewItem option;
        option.initFrom(dialog.cxGrid1);
        option.rect = dialog.cxGrid1->visualRect(cellOf(code, 0));
        option.features |= QStyleOptionViewItem::HasCheckIndicator;
        const QRect box =
            dialog.cxGrid1->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, dialog.cxGrid1);
        QTest::mouseClick(dialog.cxGrid1->viewport(), Qt::LeftButton, {}, box.center());
    }

    // Five pixels in from the left edge: at the very edge Qt may take the press for a column
    // resize, which would not sort.
    void clickTitle(int column) {
        QHeaderView* titles = dialog.cxGrid1->horizontalHeader();
        QTest::mouseClick(titles->viewport(), Qt::LeftButton, {},
                          QPoint(titles->sectionViewportPosition(column) + 5, titles->height() / 2));
    }

    // selectAll makes the typed text replace what an earlier search left; Return then starts the
    // search. An empty text types nothing and would leave the old one in place.
    void search(const QString& text) {
        dialog.Word_Search->setFocus();
        dialog.Word_Search->selectAll();
        QTest::keyClicks(dialog.Word_Search, text);
        QTest::keyClick(dialog.Word_Search, Qt::Key_Return);
    }

    void ok() { QTest::mouseClick(dialog.B_OK, Qt::LeftButton); }

    lookuptest::LookupSample sample;
    support::ScriptedResponder responder;
    // Declared last, so it is built after the sample and the responder and destroyed before them.
    TF_PesquisaGlobal5Report dialog;
};

TEST_F(ReportLookupTest, ListsFollowTheMarksInStatementOrder) {
    struct Case {
        const char* name;
        bool multi;
        std::function<void()> steps;
        std::optional<QStringList> result;
        int resultField = 1;
    };
    const std::vector<Case> cases = {
        {"the statement's marks, after a sort in the grid", true,
         [&] {
             // The two sorts leave the grid ascending by code, the opposite of the statement. The
             // marked rows still come back as 20, 11, so the list follows the query and not the
             // grid.
             clickTitle(2);
             clickTitle(1);
             EXPECT_EQ(codes(), (QStringList{"10", "11", "20", "40"}));
             ok();
         },
         QStringList{"20", "11"}},
        {"ResultField counts after SEL", true, [&] { ok(); }, QStringList{"Costela D'AVILA", "Picanha bovina"}, 2},
        {"ticks and unticks by the check box", true,
         [&] {
             tick("40");
             tick("20");
             EXPECT_EQ(cellOf("40", 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
             ok();
         },
         QStringList{"40", "11"}},
        {"unmark all, then invert, walk the sorted grid", true,
         [&] {
             // The click makes 11 the current record. Unmarking and inverting go through all the
             // rows, and afterwards Query1 still has to stand on 11, not on the last row visited.
             clickCode("11");
             clickTitle(2);
             QTest::mouseClick(dialog.b_DesmarcarTodos, Qt::LeftButton);
             QTest::mouseClick(dialog.b_InverterSelecao, Qt::LeftButton);
             EXPECT_EQ(dialog.Query1->field(1).asString(), QStringLiteral("11"));
             ok();
         },
         QStringList{"40", "20", "11", "10"}},
        {"mark all, then invert", true,
         [&] {
             // Inverting a full set of marks leaves none, and OK then returns an empty list rather
             // than the current row.
             QTest::mouseClick(dialog.b_SelecionarTodos, Qt::LeftButton);
             QTest::mouseClick(dialog.b_InverterSelecao, Qt::LeftButton);
             ok();
         },
         QStringList{}},
        {"a search brings back the statement's marks", true,
         [&] {
             // The search runs the statement again, so the tick on 10 is lost and SEL decides
             // anew: 11 comes back, 10 does not.
             tick("10");
             search(QStringLiteral("bovina"));
             ok();
         },
         QStringList{"11"}},
        {"a search leaving one unmarked row takes it", true, [&] { search(QStringLiteral("cupim")); },
         QStringList{"40"}},
        {"an empty result gives an empty list", true,
         [&] {
             search(QStringLiteral("nada disso"));
             ok();
         },
         QStringList{}},
        {"a double-click marks the row and ends", true,
         [&] {
             // The double-clicked 40 joins the marks the statement already set, 20 and 11, instead
             // of replacing them.
             const QPoint centre = dialog.cxGrid1->visualRect(cellOf("40", 1)).center();
             clickCode("40");
             QTest::mouseDClick(dialog.cxGrid1->viewport(), Qt::LeftButton, {}, centre);
         },
         QStringList{"40", "20", "11"}},
        {"Esc cancels", true, [&] { QTest::keyClick(dialog.cxGrid1, Qt::Key_Escape); }, std::nullopt},
        {"single selection takes the current row", false,
         [&] {
             clickTitle(2);
             clickCode("20");
             dialog.cxGrid1->setFocus();
             QTest::keyClick(dialog.cxGrid1, Qt::Key_Return);
         },
         QStringList{"20"}},
        {"single selection of an empty result gives one empty text", false,
         [&] {
             // With no row to take, single selection still returns a list of one empty text, while
             // multi-selection gives an empty list for the same search.
             search(QStringLiteral("nada disso"));
             ok();
         },
         QStringList{QString()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialog.Word_Search->clear();
        EXPECT_EQ(open(c.multi ? marked : unmarked, c.multi, c.steps, c.resultField), c.result);
    }
    EXPECT_TRUE(responder.messages().empty());
}

TEST_F(ReportLookupTest, SituationBoxesFilterTheStatementAndColourTheRows) {
    const auto chosen = open(unmarked, false, [&] {
        EXPECT_TRUE(dialog.pnlAtivo->isVisible());
        EXPECT_EQ(codes(), (QStringList{"40", "20", "11", "10"}));
        EXPECT_EQ(dialog.Query1->sql().strings().constLast(), QStringLiteral(" AND ATIVO = 1 "));

        // With both boxes ticked there is nothing to filter: the last line of the statement stays
        // but is empty, and all five rows show, 30 in red.
        QTest::mouseClick(dialog.chkInativos, Qt::LeftButton);
        EXPECT_EQ(dialog.Query1->sql().strings().constLast(), QString());
        EXPECT_EQ(codes(), (QStringList{"40", "30", "20", "11", "10"}));
        EXPECT_EQ(cellOf("30", 2).data(Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 0));
        EXPECT_EQ(cellOf("20", 2).data(Qt::ForegroundRole).value<QColor>(), QColor(0, 0, 0));
        EXPECT_EQ(dialog.cxGrid1->palette().color(QPalette::Highlight), QColor(10, 36, 106));
        EXPECT_EQ(dialog.cxGrid1->palette().color(QPalette::HighlightedText), QColor(Qt::white));

        // "Inativos" goes off first, which leaves the four active rows, then "Ativos". With both
        // off a message appears and the grid keeps those rows; "Ativos" stays unticked, so ticking
        // "Inativos" next filters on 0 alone.
        QTest::mouseClick(dialog.chkInativos, Qt::LeftButton);
        QTest::mouseClick(dialog.chkAtivos, Qt::LeftButton);
        ASSERT_EQ(responder.messages().size(), 1u);
        EXPECT_EQ(responder.messages().at(0).text,
                  QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"));
        EXPECT_EQ(codes(), (QStringList{"40", "20", "11", "10"}));

        // Only the inactive row is left: the search takes it.
        QTest::mouseClick(dialog.chkInativos, Qt::LeftButton);
    });
    EXPECT_EQ(chosen, QStringList{"30"});
    EXPECT_EQ(dialog.Query1->sql().strings().constLast(), QStringLiteral(" AND ATIVO = 0 "));

    // The next showing starts from "Ativos" alone again; a statement without the flag has no boxes.
    open(plain, false, [&] {
        EXPECT_FALSE(dialog.pnlAtivo->isVisible());
        EXPECT_TRUE(dialog.chkAtivos->isChecked());
        EXPECT_FALSE(dialog.chkInativos->isChecked());
        EXPECT_EQ(codes(), (QStringList{"40", "30", "20", "11", "10"}));
        ok();
    });
}

TEST_F(ReportLookupTest, SearchComposesTheWrappedStatementAndKeepsTypedTextLiteral) {
    open(marked, true, [&] {
        dialog.ComboBox1->setCurrentIndex(0);
        // No code contains this text, quotes included, so the grid is empty. An empty result
        // raises no message and keeps the dialog open for the next search.
        search(QStringLiteral("x' OR '1'='1"));
        EXPECT_TRUE(codes().isEmpty());
        // Two active codes contain a 1, 11 and 10, so no single row is taken and Esc is needed to
        // end the dialog.
        search(QStringLiteral("1"));
        QTest::keyClick(dialog.cxGrid1, Qt::Key_Escape);
    });
    // Query1 keeps its text after the dialog has ended. The situation filter stands after the
    // ORDER BY marker, but that marker is an SQL comment, so the AND continues the WHERE line.
    EXPECT_EQ(dialog.Query1->sql().strings(),
              (QStringList{"SELECT T.*  FROM (", marked, ") T ", "/* Clausula WHERE */",
                           "WHERE Upper(\"CODIGO\") LIKE '%1%' ", "/* Clausula ORDER BY */", " AND ATIVO = 1 "}));
    EXPECT_TRUE(responder.messages().empty());
}

TEST_F(ReportLookupTest, ColumnsShownAndSizedByTheStatementOfEachUse) {
    // Five columns in sight, against three and two in the other openings, so the widths follow the
    // contents instead of filling the viewport.
    const QString five =
        QStringLiteral("SELECT CODIGO, DESCRICAO, CODIGO C2, DESCRICAO D2, CODIGO C3 FROM DEMO.PRODUTOS");
    const auto titles = [&] {
        QStringList shownTitles;
        for (int column = 0; column < shown().columnCount(); ++column)
            if (!dialog.cxGrid1->isColumnHidden(column))
                shownTitles << shown().headerData(column, Qt::Horizontal).toString();
        return shownTitles;
    };
    const auto widths = [&] {
        int sum = 0;
        for (int column = 0; column < shown().columnCount(); ++column)
            if (!dialog.cxGrid1->isColumnHidden(column))
                sum += dialog.cxGrid1->columnWidth(column);
        return sum;
    };
    open(marked, true, [&] {
        EXPECT_EQ(titles(), (QStringList{"", "CODIGO", "DESCRICAO"}));
        EXPECT_EQ(dialog.ComboBox1->currentText(), QStringLiteral("DESCRICAO"));
        EXPECT_EQ(widths(), dialog.cxGrid1->viewport()->width());
        ok();
    });
    open(five, false, [&] {
        EXPECT_EQ(titles(), (QStringList{"CODIGO", "DESCRICAO", "C2", "D2", "C3"}));
        EXPECT_NE(widths(), dialog.cxGrid1->viewport()->width());
        ok();
    });
    // Two columns after five: the extra ones have to be hidden again and the widths must fill the
    // viewport once more, with nothing kept from the opening before.
    open(plain, false, [&] {
        EXPECT_EQ(titles(), (QStringList{"CODIGO", "DESCRICAO"}));
        EXPECT_EQ(widths(), dialog.cxGrid1->viewport()->width());
        ok();
    });
}

TEST_F(ReportLookupTest, TheSearchThatShowsTheDialogNeverEndsIt) {
    // One row from the start, with SEL at 0. A typed search ends the dialog when it leaves a
    // single row, as "cupim" does above; the search that Open runs itself must not, or the dialog
    // would be gone before it was seen.
    const QString one = QStringLiteral("SELECT 0 SEL, CODIGO, DESCRICAO FROM DEMO.PRODUTOS WHERE CODIGO = '40'");
    const auto chosen = open(one, true, [&] {
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(codes(), QStringList{"40"});
        ok();
    });
    // One row is taken whatever its mark.
    EXPECT_EQ(chosen, QStringList{"40"});
}

TEST_F(ReportLookupTest, FailuresAndCancelEndQuietlyWithTheDefaultsBack) {
    // SEL and A to K are twelve fields, one more than multi-selection can place in the grid.
    const QString twelve =
        QStringLiteral("SELECT 1 SEL, 1 A, 1 B, 1 C, 1 D, 1 E, 1 F, 1 G, 1 H, 1 I, 1 J, 1 K FROM DUAL");
    struct Case {
        const char* name;
        QString sql;
        QVariant resultField;
        bool shows;
    };
    const std::vector<Case> cases = {
        {"a statement the server rejects", QStringLiteral("SELECT NADA FROM DEMO.NAO_EXISTE"), 1, false},
        {"more columns than the grid has", twelve, 1, false},
        {"a result field that is no number", marked, QStringLiteral("primeira"), false},
        {"the close box", marked, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialog.parametrosPesquisa.Sql = c.sql;
        dialog.parametrosPesquisa.utilizaMultiplasSelecao = true;
        // Moved off its default, like Sql and the selection mode, so that the checks after Open
        // can tell a reset from an untouched value.
        dialog.parametrosPesquisa.nomeCampoAtivo = QStringLiteral("ATIVO");
        dialog.parametrosPesquisa.ResultField = c.resultField;
        if (c.shows)
            responder.onNextDialog([](QDialog& shown) { shown.close(); });
        EXPECT_EQ(dialog.Open(), std::nullopt);
        // A reference to the live parameters: Open itself has put the defaults back and closed the
        // query, on failure as on cancel, so the next use starts from these values.
        const TParametrosPesquisa& p = dialog.parametrosPesquisa;
        EXPECT_TRUE(p.Sql.isEmpty());
        EXPECT_EQ(p.ResultField, QVariant(1));
        EXPECT_EQ(p.DefaultField, QVariant(2));
        EXPECT_EQ(p.DefaultOperator, QVariant(3));
        EXPECT_TRUE(p.nomeCampoAtivo.isEmpty());
        EXPECT_EQ(p.Style, pgWordSearch);
        EXPECT_FALSE(p.utilizaMultiplasSelecao);
        EXPECT_FALSE(dialog.Query1->active());
    }
    EXPECT_TRUE(responder.messages().empty());
}

} // namespace
