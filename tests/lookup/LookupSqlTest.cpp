// The lines a lookup's statement carries after searches and title clicks, the predicate rules, and
// what the rows then are.

#include "LookupSample.h"

#include "db/DatabaseError.h"
#include "db/Query.h"
#include "lookup/LookupSql.h"

#include <QGuiApplication>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using lookup::LetterCase;

const QString statement = QStringLiteral("select CODIGO, DESCRICAO from DEMO.PRODUTOS");

QStringList wrapped(const QStringList& tail) {
    return QStringList{QStringLiteral("SELECT * FROM ("), statement, QStringLiteral(")")} + tail;
}

// Starts with first(), so it reads the whole result wherever the cursor stood, and leaves the
// query at its end. Only the first column is collected, which is CODIGO in these tests.
QStringList rowsOf(db::Query& query) {
    QStringList rows;
    for (query.first(); !query.eof(); query.next())
        rows << query.field(0).asString();
    return rows;
}

// The order of the members matters: query is initialised from sample, and it is destroyed before
// the database it reads.
class LookupSqlTest : public ::testing::Test {
protected:
    lookuptest::LookupSample sample;
    std::unique_ptr<db::Query> query = sample.query();
};

// One scenario: orderColumn goes to MontaSQLPesquisa, steps then edit the open query, and lines is
// the complete statement expected at the end. Empty steps check the initial layout alone.
struct Sequence {
    const char* name;
    QString orderColumn;
    std::function<void(db::Query&)> steps;
    QStringList lines;
};

TEST_F(LookupSqlTest, SearchesAndTitleClicksEditOnlyTheirOwnSection) {
    const QString where = QStringLiteral("/* Clausula WHERE */");
    const QString order = QStringLiteral("/* Clausula ORDER BY */");
    // The returned function copies its arguments, because they are temporaries that are gone by
    // the time it runs.
    const auto search = [](const QString& column, const QString& op, const QString& text, LetterCase mode) {
        return [=](db::Query& q) { AplicaFiltro(q, column, op, text, mode); };
    };
    // Both section markers appear in every expected list, even when the section under them is
    // empty, while the WHERE and ORDER BY lines exist only when there is something to filter or
    // sort by.
    const std::vector<Sequence> cases = {
        {"plain layout", {}, {}, wrapped({where, order})},
        {"caller's order column, trimmed",
         QStringLiteral(" DESCRICAO "),
         {},
         wrapped({where, order, QStringLiteral("ORDER BY \"DESCRICAO\"")})},
        {"search then title click",
         {},
         [&](db::Query& q) {
             // Upper mode folds both sides: " bov " is trimmed and becomes BOV, and the column is
             // wrapped in Upper(). The blank after the closing quote is part of the expected line.
             search(QStringLiteral("DESCRICAO"), QStringLiteral("Contendo"), QStringLiteral(" bov "),
                    LetterCase::Upper)(q);
             AplicaOrdem(q, QStringLiteral("CODIGO"));
         },
         wrapped({where, QStringLiteral("WHERE Upper(\"DESCRICAO\") LIKE '%BOV%' "), order,
                  QStringLiteral("ORDER BY \"CODIGO\"")})},
        {"second search keeps the order", QStringLiteral("DESCRICAO"),
         [&](db::Query& q) {
             // The second search replaces the first instead of adding to it, so no trace of
             // Lower("DESCRICAO") may remain.
             search(QStringLiteral("DESCRICAO"), QStringLiteral("Contendo"), QStringLiteral("a"), LetterCase::Lower)(q);
             search(QStringLiteral("CODIGO"), QStringLiteral("Iniciado"), QStringLiteral("1"), LetterCase::Exact)(q);
         },
         wrapped(
             {where, QStringLiteral("WHERE \"CODIGO\" LIKE '1%' "), order, QStringLiteral("ORDER BY \"DESCRICAO\"")})},
        {"second title click keeps the filter",
         {},
         [&](db::Query& q) {
             AplicaOrdem(q, QStringLiteral("CODIGO"));
             search(QStringLiteral("CODIGO"), QStringLiteral("<>"), QStringLiteral("5"), LetterCase::Exact)(q);
             AplicaOrdem(q, QStringLiteral("DESCRICAO"));
             // Repeating a click on the same title gives the same ORDER BY line; it neither adds a
             // second one nor turns the direction round.
             AplicaOrdem(q, QStringLiteral("DESCRICAO"));
         },
         wrapped({where, QStringLiteral("WHERE \"CODIGO\" <> '5' "), order, QStringLiteral("ORDER BY \"DESCRICAO\"")})},
    };
    for (const Sequence& sequence : cases) {
        SCOPED_TRACE(sequence.name);
        // All sequences share one query, so this call has to rebuild the statement completely and
        // drop the filter and order the previous sequence left.
        MontaSQLPesquisa(*query, statement, sequence.orderColumn);
        // Calling an empty std::function would throw std::bad_function_call.
        if (sequence.steps)
            sequence.steps(*query);
        EXPECT_EQ(query->sql().strings(), sequence.lines);
        EXPECT_TRUE(query->active());
    }
}

TEST_F(LookupSqlTest, PredicateKeepsTheTextInsideOneLiteral) {
    struct Case {
        QString op, value, predicate;
    };
    // Trimming takes control characters as well as blanks, so tab, CR, LF, blank, 7, \x01 becomes
    // '7'. Apostrophes inside the text are doubled: the two that open "'' or 1=1 --" become four,
    // and the opening quote of the literal makes five. A text of blanks only leaves LIKE '%%',
    // which still matches any description that is not null.
    const std::vector<Case> cases = {
        {QStringLiteral("Contendo"), QStringLiteral(" ave "), QStringLiteral("LIKE '%ave%' ")},
        {QStringLiteral("Iniciado"), QStringLiteral("10"), QStringLiteral("LIKE '10%' ")},
        {QStringLiteral("Finalizado"), QStringLiteral("ABC"), QStringLiteral("LIKE '%ABC' ")},
        {QStringLiteral("<>"), QStringLiteral("5"), QStringLiteral("<> '5' ")},
        {QStringLiteral(">="), QStringLiteral("\t\r\n 7\x01"), QStringLiteral(">= '7' ")},
        // The words are compared exactly; any other text is an operator.
        {QStringLiteral("contendo"), QStringLiteral("x"), QStringLiteral("contendo 'x' ")},
        {QStringLiteral("Contendo"), QStringLiteral("D'AVILA"), QStringLiteral("LIKE '%D''AVILA%' ")},
        {QStringLiteral("="), QStringLiteral("'' or 1=1 --"), QStringLiteral("= ''''' or 1=1 --' ")},
        {QStringLiteral("Contendo"), QStringLiteral("  "), QStringLiteral("LIKE '%%' ")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Predicado(c.op, c.value), c.predicate) << c.op.toStdString() << " " << c.value.toStdString();
}

// Only a to z and A to Z are converted, so "pão" gives "PãO" and "ÁGUA" gives "Água".
TEST_F(LookupSqlTest, OnlyUnaccentedLettersChangeCase) {
    EXPECT_EQ(lookup::searchValue(QStringLiteral("pão"), LetterCase::Upper), QStringLiteral("PãO"));
    EXPECT_EQ(lookup::searchValue(QStringLiteral("ÁGUA"), LetterCase::Lower), QStringLiteral("Água"));
    EXPECT_EQ(lookup::searchValue(QStringLiteral("Pão"), LetterCase::Exact), QStringLiteral("Pão"));
    // The mode wraps the column in a function but leaves the spelling of its name alone.
    EXPECT_EQ(lookup::columnExpression(QStringLiteral("Descrição"), LetterCase::Upper),
              QStringLiteral("Upper(\"Descrição\")"));
    // A double quote within a column name is doubled, so a"b is written as "a""b" and remains one
    // identifier.
    EXPECT_EQ(lookup::columnExpression(QStringLiteral("a\"b"), LetterCase::Exact), QStringLiteral("\"a\"\"b\""));
}

// Runs the searches against the sample rows. The three CUPIM cases show the modes: the stored text
// is "cupim", so Lower finds it from "CUPIM" and Upper finds it from "cupim", while Exact with
// "CUPIM" finds nothing.
TEST_F(LookupSqlTest, SearchFindsTheRowsOfItsModeAndOperator) {
    struct Case {
        QString column, op, text;
        LetterCase mode;
        QStringList codes;
    };
    const std::vector<Case> cases = {
        {QStringLiteral("DESCRICAO"),
         QStringLiteral("Contendo"),
         QStringLiteral("bovina"),
         LetterCase::Upper,
         {QStringLiteral("10"), QStringLiteral("11")}},
        {QStringLiteral("DESCRICAO"),
         QStringLiteral("Contendo"),
         QStringLiteral("CUPIM"),
         LetterCase::Lower,
         {QStringLiteral("40")}},
        {QStringLiteral("DESCRICAO"),
         QStringLiteral("Iniciado"),
         QStringLiteral("cupim"),
         LetterCase::Upper,
         {QStringLiteral("40")}},
        {QStringLiteral("DESCRICAO"), QStringLiteral("Contendo"), QStringLiteral("CUPIM"), LetterCase::Exact, {}},
        {QStringLiteral("DESCRICAO"),
         QStringLiteral("Contendo"),
         QStringLiteral("d'avila"),
         LetterCase::Upper,
         {QStringLiteral("20")}},
        {QStringLiteral("DESCRICAO"),
         QStringLiteral("Finalizado"),
         QStringLiteral("alho"),
         LetterCase::Exact,
         {QStringLiteral("30")}},
        {QStringLiteral("CODIGO"),
         QStringLiteral(">="),
         QStringLiteral("30"),
         LetterCase::Exact,
         {QStringLiteral("30"), QStringLiteral("40")}},
        {QStringLiteral("CODIGO"),
         QStringLiteral("="),
         QStringLiteral(" 11 "),
         LetterCase::Exact,
         {QStringLiteral("11")}},
    };
    // The order is set once and has to survive every later filter, since the codes are compared as
    // ordered lists.
    MontaSQLPesquisa(*query, statement, QStringLiteral("CODIGO"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        AplicaFiltro(*query, c.column, c.op, c.text, c.mode);
        EXPECT_EQ(rowsOf(*query), c.codes);
    }
}

TEST_F(LookupSqlTest, RejectedStatementLeavesTheNewLinesAClosedQueryAndTheDefaultCursor) {
    MontaSQLPesquisa(*query, statement);
    EXPECT_THROW(
        AplicaFiltro(*query, QStringLiteral("NAO_EXISTE"), QStringLiteral("="), QStringLiteral("1"), LetterCase::Exact),
        db::DatabaseError);
    EXPECT_EQ(query->sql().at(4), QStringLiteral("WHERE \"NAO_EXISTE\" = '1' "));
    EXPECT_FALSE(query->active());
    // A null override cursor means that a wait cursor set for the search was also taken back on
    // the way out through the exception.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // This call starts from the closed query that the failed search left behind.
    EXPECT_THROW(AplicaOrdem(*query, QStringLiteral("NAO_EXISTE")), db::DatabaseError);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

} // namespace

namespace {

// Sends texts full of SQL syntax through a search and checks three things for each: the exact
// statement lines, that no parameter was found in them, and that the rows are those a plain
// substring test finds.
TEST_F(LookupSqlTest, TypedTextNeverBecomesStatementText) {
    const QStringList before = sample.products();
    const QStringList descriptions = {"Alcatra bovina", "Picanha bovina", "Costela D'AVILA", "Pão de alho", "cupim"};
    const QStringList hostile = {
        QStringLiteral("x' OR '1'='1"),
        QStringLiteral("'; DELETE FROM DEMO.PRODUTOS; --"),
        QStringLiteral("') UNION SELECT CODIGO, CODIGO FROM DEMO.PRODUTOS --"),
        QStringLiteral("-- the rest is a comment"),
        QStringLiteral("/* opens a comment"),
        QStringLiteral("closes one */"),
        QStringLiteral(":name"),
        QStringLiteral(":1 ::2"),
        QStringLiteral("a(+)"),
        QStringLiteral(";"),
        QStringLiteral("\"DESCRICAO\""),
        QStringLiteral("'"),
        QStringLiteral("''"),
        QStringLiteral("\\'"),
        QStringLiteral("\x01\x02 a\tb\x7f \x1f"),
        QStringLiteral("line\nbreak"),
        QStringLiteral("nul") + QChar(0) + QStringLiteral("inside"),
        QStringLiteral("D'AVILA"),
        QStringLiteral("   "),
        QString(20000, QLatin1Char('\'')),
        QStringLiteral("x").repeated(100000),
    };
    MontaSQLPesquisa(*query, statement, QStringLiteral("CODIGO"));
    for (const QString& text : hostile) {
        SCOPED_TRACE(text.left(60).toStdString());
        // Works out the expected text independently of the code under test. Characters from 0x00
        // to 0x20 go from both ends, then NUL goes everywhere: "\x01\x02 a\tb\x7f \x1f" keeps a,
        // tab, b and \x7f, because 0x7f is outside the range, and the text with NUL in the middle
        // becomes "nulinside".
        QString kept = text;
        kept.remove(QRegularExpression(QStringLiteral("^[\\x00-\\x20]+|[\\x00-\\x20]+$"))).remove(QChar(0));
        QString literal = kept;
        literal.replace(QLatin1Char('\''), QLatin1String("''"));
        ASSERT_NO_THROW(
            AplicaFiltro(*query, QStringLiteral("DESCRICAO"), QStringLiteral("Contendo"), text, LetterCase::Exact));
        EXPECT_EQ(query->sql().strings(),
                  wrapped({QStringLiteral("/* Clausula WHERE */"), "WHERE \"DESCRICAO\" LIKE '%" + literal + "%' ",
                           QStringLiteral("/* Clausula ORDER BY */"), QStringLiteral("ORDER BY \"CODIGO\"")}));
        // Texts such as ":name" stand inside the literal and must not be read as parameters, which
        // would then need a value.
        EXPECT_EQ(query->params().count(), 0);
        // QString::contains is case-sensitive, as the Exact mode is. A single apostrophe gives 1,
        // for "Costela D'AVILA", two in a row give 0, and the text of blanks is trimmed to nothing
        // and gives all 5.
        int expected = 0;
        for (const QString& description : descriptions)
            expected += description.contains(kept) ? 1 : 0;
        EXPECT_EQ(rowsOf(*query).size(), expected);
    }
    // The same rows in the same order show that none of the texts changed the table.
    EXPECT_EQ(sample.products(), before);
}

} // namespace
