/*
 * Checks ordering a grid by a clicked title, first on statement text alone, then on a live query.
 * titleOrderStatement finds the statement's own WHERE and ORDER BY and returns the text with a new
 * order; OrdenaPeloTitulo reopens the grid's query with such a text, under the hourglass, and puts
 * the old one back if the server refuses. The direction travels in the text itself: the comment
 * after ASC or DESC tells the next click which way to turn. The fixture notes at each successful
 * opening whether the hourglass was on.
 */
#include "lookup/OrdenaPeloTitulo.h"

#include "db/DataSource.h"
#include "db/Query.h"
#include "support/SampleDatabase.h"
#include "support/ScriptedResponder.h"
#include "ui/DataGrid.h"
#include "ui/Guard.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace {

struct TitleCase {
    const char* name;
    QString sql; // every line followed by CR LF, as the rewriter reads the query
    QString field;
    QString expected;
};

TEST(TitleOrderStatementTest, TogglesTheDirectionAndKeepsTheStatementsOwnFilter) {
    // This suffix marks an order made by an earlier click. An order without it is replaced when it
    // names another column, but dropped altogether when it is exactly the clicked one: order by
    // "A" then leaves no order at all.
    const QString asc = QStringLiteral(" ASC /* ORDER ASC */");
    const QString desc = QStringLiteral(" DESC /* ORDER DESC */");
    // Blanks count: the text before WHERE keeps its trailing blank and the clause goes back with
    // one more, so three clicks give two, three and four blanks after T. With neither clause the
    // final CR LF stays and the order follows it; it also stays after a trailing -- comment, which
    // would otherwise swallow the order.
    const std::vector<TitleCase> cases = {
        {"first click", "select A, B from T where X = 1\r\n", "A",
         "select A, B from T  where X = 1 order by \"A\"" + asc},
        {"second click on the same title", "select A, B from T  where X = 1 order by \"A\"" + asc + "\r\n", "A",
         "select A, B from T   where X = 1 order by \"A\"" + desc},
        {"third click", "select A, B from T   where X = 1 order by \"A\"" + desc + "\r\n", "A",
         "select A, B from T    where X = 1 order by \"A\"" + asc},
        {"another title after an ascending one", "select A, B from T  where X = 1 order by \"A\"" + asc + "\r\n", "B",
         "select A, B from T   where X = 1 order by \"B\"" + asc},
        {"neither clause", "select A from T\r\n", "A", "select A from T\r\n order by \"A\"" + asc},
        {"own order on another column", "select A, B from T order by B\r\n", "A",
         "select A, B from T  order by \"A\"" + asc},
        {"own order exactly the clicked name", "select A from T order by \"A\"\r\n", "A", "select A from T "},
        {"statement over several lines", "select A\r\nfrom T\r\nwhere X = 1\r\n", "A",
         "select A\r\nfrom T\r\n where X = 1 order by \"A\"" + asc},
        {"empty filter", "select A from T where \r\n", "A", "select A from T  order by \"A\"" + asc},
        {"quoted mixed-case name", "select CODIGO \"Có\"\"d\" from T\r\n", "Có\"d",
         "select CODIGO \"Có\"\"d\" from T\r\n order by \"Có\"\"d\"" + asc},
        // The statement's own clauses only: not inside names, subqueries, literals or comments.
        {"keywords inside longer names", "select SOMEWHERE_ID, BORDER_BY from T\r\n", "BORDER_BY",
         "select SOMEWHERE_ID, BORDER_BY from T\r\n order by \"BORDER_BY\"" + asc},
        {"keywords in a subquery", "select A from T where A in (select B from U where C = 1 order by B) order by A\r\n",
         "A", "select A from T  where A in (select B from U where C = 1 order by B) order by \"A\"" + asc},
        {"keywords in a derived table", "select A from (select A from U where C = 1 order by A) V\r\n", "A",
         "select A from (select A from U where C = 1 order by A) V\r\n order by \"A\"" + asc},
        {"keywords in literals and comments",
         "select A from T /* where */ where B = 'where x order by y' -- order by\r\n", "A",
         "select A from T /* where */  where B = 'where x order by y' -- order by\r\n order by \"A\"" + asc},
        {"no blank after the keywords", "select A from T where(X = 1)order by\"B\"\r\n", "A",
         "select A from T  where (X = 1) order by \"A\"" + asc},
    };
    for (const TitleCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(titleOrderStatement(c.sql, c.field).toStdString(), c.expected.toStdString());
    }
}

class OrdenaPeloTituloTest : public ::testing::Test {
protected:
    void SetUp() override {
        source.setQuery(query.get());
        grid.setDataSource(&source);
        // Runs after a successful opening, while OrdenaPeloTitulo is still at work, so it can
        // catch a cursor that is gone again when the call returns.
        query->setAfterOpen([this](db::Query&) {
            const QCursor* cursor = QApplication::overrideCursor();
            hourglassAtOpen.push_back(cursor && cursor->shape() == Qt::WaitCursor);
        });
    }

    // The text comes first, since the parameter is looked up by its name in it. Clearing the
    // record last drops this opening, so that only those made by a title click count.
    void open(const QStringList& lines, const QString& parameter, int value) {
        query->sql().setStrings(lines);
        query->paramByName(parameter).setAsInteger(value);
        query->open();
        hourglassAtOpen.clear();
    }

    QStringList column(int index) const {
        QStringList values;
        for (query->first(); !query->eof(); query->next())
            values << query->field(index).asString();
        return values;
    }

    support::ScriptedResponder responder;
    support::SampleDatabase database;
    std::unique_ptr<db::Query> query = database.query({});
    db::DataSource source;
    ui::DataGrid grid;
    std::vector<bool> hourglassAtOpen;
};

TEST_F(OrdenaPeloTituloTest, ReopensOrderedWithTheParameterValuesItHad) {
    open({"select CODIGO, DESCRICAO from DEMO.ITENS", "where CODIGO >= :MINIMO"}, "MINIMO", 3);

    // The two lines become one entry with CR LF inside. MINIMO keeps its 3 through the change of
    // text, so both openings show the same three rows, ascending and then descending by
    // description.
    OrdenaPeloTitulo(grid, 1);
    EXPECT_EQ(query->sql().strings(),
              QStringList{"select CODIGO, DESCRICAO from DEMO.ITENS\r\n where CODIGO >= :MINIMO order by "
                          "\"DESCRICAO\" ASC /* ORDER ASC */"});
    EXPECT_EQ(query->paramByName("MINIMO").value(), QVariant(qlonglong(3)));
    EXPECT_EQ(column(1), (QStringList{"Cupim", "Fraldinha", "Maminha"}));

    OrdenaPeloTitulo(grid, 1);
    EXPECT_EQ(column(1), (QStringList{"Maminha", "Fraldinha", "Cupim"}));
    EXPECT_EQ(hourglassAtOpen, (std::vector<bool>{true, true}));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(responder.messages().empty());
}

TEST_F(OrdenaPeloTituloTest, AStatementTheServerRejectsGetsItsOldTextBackAndEndsSilently) {
    // Both columns are named CODIGO: ordering by that name is ambiguous.
    const QStringList lines = {"select A.CODIGO, B.CODIGO from DEMO.ITENS A, DEMO.ITENS B",
                               "where A.CODIGO = B.CODIGO and A.CODIGO <= :MAXIMO"};
    open(lines, "MAXIMO", 2);

    // The user gets one message and ui::Abort ends the call. By then the old text is back and
    // reopened with MAXIMO still at 2, which gives codes 1 and 2.
    EXPECT_THROW(OrdenaPeloTitulo(grid, 0), ui::Abort);
    ASSERT_EQ(responder.messages().size(), 1u);
    EXPECT_EQ(responder.messages()[0].text, QStringLiteral("Erro no filtro!"));
    EXPECT_EQ(responder.messages()[0].kind, ui::MessageKind::Error);
    EXPECT_EQ(query->sql().strings(), lines);
    EXPECT_TRUE(query->active());
    EXPECT_EQ(column(0), (QStringList{"1", "2"}));
    // Two openings are tried, but the refused one does not reach the after-open hook, so a single
    // entry is left.
    EXPECT_EQ(hourglassAtOpen, std::vector<bool>{true}) << "only the reopening of the old text succeeds";
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(OrdenaPeloTituloTest, AGridWithoutAQueryIsLeftAlone) {
    // Undoes the link made in SetUp. Without a query the call returns with no exception, no
    // message and no cursor left on.
    source.setQuery(nullptr);
    OrdenaPeloTitulo(grid, 0);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(responder.messages().empty());
}

} // namespace
