/*
 * Drives a form derived from TF_Consult_Form5 through its buttons and grid titles. The form shows
 * one query, owned by the fixture, in a grid; a title click goes by signal to CliqueTitulo, which
 * rewrites the order at the end of the statement and reopens the query. The tests set the text and
 * open the query before they click, then compare the statement's lines and the order of the rows.
 * Tool bar layout and the loss of focus on Localizar are checked as well.
 */
#include "lookup/C_Consult_Form5.h"

#include "db/DataSource.h"
#include "db/Query.h"
#include "forms/NumEdit.h"
#include "lookup/Gestures.h"
#include "support/SampleDatabase.h"
#include "support/ScriptedResponder.h"
#include "ui/DataGrid.h"
#include "ui/FlatButton.h"
#include "ui/Guard.h"
#include "ui/ToolStrip.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// A consultation with a field to type in and a grid sorted by its titles.
class TF_ConsultaItens : public TF_Consult_Form5 {
public:
    explicit TF_ConsultaItens(db::Query* query) {
        setObjectName("F_ConsultaItens");
        resize(600, 400);
        source.setQuery(query);
        grid->setDataSource(&source);
        WorkLayout()->addWidget(number);
        WorkLayout()->addWidget(grid);
        ui::connectGuarded(grid, &ui::DataGrid::titleClicked, this,
                           [this](int column) { CliqueTitulo(*grid, column); });
    }

    db::DataSource source;
    // The member initialisers make both controls, so they exist when the constructor body places
    // them; as children of the form they are deleted by it.
    TNumEdit* number = new TNumEdit(this);
    ui::DataGrid* grid = new ui::DataGrid(this);
};

class ConsultFormTest : public ::testing::Test {
protected:
    // Focus changes need an active window, hence the wait. A failed ASSERT leaves only this
    // helper, not the test that called it.
    void showForm() {
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    }

    // Reads the rows in query order and leaves the query at its end.
    QStringList descriptions() const {
        QStringList values;
        for (query->first(); !query->eof(); query->next())
            values << query->fieldByName("DESCRICAO").asString();
        return values;
    }

    support::ScriptedResponder responder;
    support::SampleDatabase database;
    // Declared before form, which takes the bare pointer when it is built and is destroyed first.
    std::unique_ptr<db::Query> query = database.query({});
    TF_ConsultaItens form{query.get()};
};

TEST_F(ConsultFormTest, ButtonsAfterSairAndTheMaximiseIcon) {
    showForm();
    EXPECT_EQ(form.B_Sair->toolTip(), QStringLiteral("Fechar a janela"));
    EXPECT_TRUE(form.windowFlags() & Qt::WindowMaximizeButtonHint);
    // ToolButton1 is an eight-pixel gap; the checks on x below place it between B_Sair and
    // B_Localiza.
    EXPECT_EQ(form.ToolButton1->width(), 8);
    const std::vector<ui::FlatButton*> buttons = {form.B_Sair, form.B_Localiza, form.b_detalhe, form.b_imprime};
    for (size_t i = 1; i < buttons.size(); ++i)
        EXPECT_GT(buttons[i]->x(), buttons[i - 1]->x()) << buttons[i]->objectName().toStdString();
    EXPECT_GT(form.ToolButton1->x(), form.B_Sair->x());
    EXPECT_LT(form.ToolButton1->x(), form.B_Localiza->x());
    EXPECT_EQ(form.B_Localiza->text(), QStringLiteral("&Localizar"));
    EXPECT_EQ(form.B_Localiza->toolTip(), QStringLiteral("Localiza um registro"));
    EXPECT_EQ(form.B_Localiza->size(), QSize(65, 26));
    EXPECT_EQ(form.b_detalhe->text(), QStringLiteral("&Detalhes"));
    EXPECT_EQ(form.b_imprime->text(), QStringLiteral("&Imprime"));
    EXPECT_EQ(form.b_grafico->text(), QStringLiteral("&Gráfico"));
    EXPECT_FALSE(form.b_grafico->isVisible());
}

TEST_F(ConsultFormTest, LocalizarLeavesNoFocusedControlSoThePendingValueIsHandedOver) {
    query->sql().setText("select CODIGO, DESCRICAO from DEMO.ITENS");
    query->open();
    showForm();
    form.number->setFocus();
    QTest::keyClicks(form.number, "12");
    // The spy starts after the typing, so the one exit it counts is caused by the click. The
    // button must clear the focus outright rather than take it, in the form and in the application
    // alike.
    QSignalSpy exits(form.number, &TNumEdit::OnExit);

    QTest::mouseClick(form.B_Localiza, Qt::LeftButton);
    EXPECT_EQ(exits.count(), 1);
    EXPECT_EQ(form.focusWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), nullptr);
    EXPECT_TRUE(form.isVisible());
}

TEST_F(ConsultFormTest, TitleClicksAddTheMarkersOnceThenReplaceOnlyTheOrder) {
    const QString filterMarker = "/* Clausula WHERE */";
    const QString orderMarker = "/* Clausula ORDER BY */";
    const QString items = "select CODIGO, DESCRICAO from DEMO.ITENS";
    struct Case {
        const char* name;
        QStringList lines;
        QStringList byDescription; // rows after a click on DESCRICAO
        QStringList byCode;        // rows after a further click on CODIGO
    };
    // The first filter lets three rows through; the second, on the letter A, also admits Maminha.
    // The row lists thus show that each filter stays in force after the reordering.
    const std::vector<Case> cases = {
        {"plain statement",
         {items, "where ATIVO = 1"},
         {"Alcatra", "Fraldinha", "Picanha"},
         {"Alcatra", "Picanha", "Fraldinha"}},
        {"marker layout with a filter",
         {"SELECT * FROM (", items, ")", filterMarker, "WHERE Upper(\"DESCRICAO\") LIKE '%A%' ", orderMarker},
         {"Alcatra", "Fraldinha", "Maminha", "Picanha"},
         {"Alcatra", "Picanha", "Maminha", "Fraldinha"}},
    };
    showForm();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        query->sql().setStrings(c.lines);
        query->open();
        // A plain statement gains both markers; a marker layout keeps its filter section.
        const QStringList kept =
            c.lines.contains(orderMarker) ? c.lines : c.lines + QStringList{filterMarker, orderMarker};

        // The plain statement of two lines grows to five: its own lines, the two markers, then
        // ORDER BY "DESCRICAO". The click on CODIGO swaps only that fifth line, and a statement
        // that already has the markers gains none.
        lookuptest::clickTitle(form.grid, 1);
        EXPECT_EQ(query->sql().strings(), kept + QStringList{"ORDER BY \"DESCRICAO\""});
        EXPECT_EQ(descriptions(), c.byDescription);

        lookuptest::clickTitle(form.grid, 0);
        EXPECT_EQ(query->sql().strings(), kept + QStringList{"ORDER BY \"CODIGO\""});
        EXPECT_EQ(descriptions(), c.byCode);
    }
    EXPECT_TRUE(responder.messages().empty());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

} // namespace
