// Lookup dialogs wrap any caller's statement as a derived table, filter it by one column through a
// string literal and sort it by a quoted column title: the answers must be Oracle's, also when the
// column is a NUMBER and when the statement selects ROWID.

#include "EngineFixture.h"

namespace {

// Adds a product table to the fixture's database and a helper that returns column titles with
// first-column values, which is enough to tell which rows came back and in what order.
class LookupStatementTest : public enginetest::EngineTest {
protected:
    // The base set-up runs first, since the table is added to the database it prepares. Codes and
    // descriptions are chosen so that wrong rules show: as text '100' sorts before '5', 10.5 and
    // 0.5 need a decimal comma, and 'Asa de ave' is the one description with small letters.
    // Expected lists below depend on these rows and on their insertion order.
    void SetUp() override {
        EngineTest::SetUp();
        db::embedded::DatabaseAdmin(path, QStringLiteral("ORVEX"), enginetest::ownerPassword)
            .runStatements({
                QStringLiteral("create table orvex_ven.produto (sequencial_produto number(10) primary key,"
                               " codigo_produto number(12,2), descricao varchar2(80), ativo number(1))"),
                QStringLiteral("insert into orvex_ven.produto values (1, 10, 'AVE INTEIRA', 1)"),
                QStringLiteral("insert into orvex_ven.produto values (2, 100, 'CORTE DE AVE', 0)"),
                QStringLiteral("insert into orvex_ven.produto values (3, 1000, 'SUÍNO', 1)"),
                QStringLiteral("insert into orvex_ven.produto values (4, 10.5, 'PEITO DE AVE', 1)"),
                QStringLiteral("insert into orvex_ven.produto values (5, 0.5, 'MIÚDOS', 1)"),
                QStringLiteral("insert into orvex_ven.produto values (6, 5, 'BOVINO', 1)"),
                QStringLiteral("insert into orvex_ven.produto values (7, 2, 'Asa de ave', 1)"),
            });
    }

    // Field names and first-column values of a statement given as lines.
    std::pair<QStringList, QVariantList> answer(db::DriverConnection& c, const QStringList& lines) {
        // The parts are joined by line breaks, as a multi-line statement would arrive, so clauses
        // and comments must be recognised across lines.
        auto s = c.prepare(lines.join(QLatin1Char('\n')));
        s->execute();
        // Titles are read before any row is fetched, so a filter that matches nothing still yields
        // them.
        QStringList names;
        for (int i = 0; i < s->columnCount(); ++i)
            names << s->column(i).name;
        QVariantList firsts;
        // Just the first column is kept, so a statement under test should put the value that
        // identifies its row first.
        for (const QVariantList& row : fetchAll(*s))
            firsts << row.value(0);
        return {names, firsts};
    }
};

// These markers are ordinary SQL comments that stay in the statement, so the translator has to
// read the clauses correctly around them.
const QString kWhere = QStringLiteral("/* Clausula WHERE */");
const QString kOrderBy = QStringLiteral("/* Clausula ORDER BY */");

// Builds the lookup form: the statement in parentheses without an alias, then the optional filter
// and sort. An empty filter or order adds no line, but both markers remain, so a statement may end
// in a comment.
QStringList wrapped(const char* statement, const char* filter, const char* order = "") {
    QStringList lines{QStringLiteral("SELECT * FROM ("), QString::fromUtf8(statement), QStringLiteral(")"), kWhere};
    if (*filter)
        lines << QString::fromUtf8(filter);
    lines << kOrderBy;
    if (*order)
        lines << QString::fromUtf8(order);
    return lines;
}

// The report form names the derived table T and selects T.*. The trailer comes after the ORDER BY
// marker, yet as that is just a comment, a trailer such as ' AND ATIVO = 1 ' continues the WHERE
// condition.
QStringList reportWrapped(const char* statement, const char* filter, const char* trailer) {
    return {QStringLiteral("SELECT T.*  FROM ("),
            QString::fromUtf8(statement),
            QStringLiteral(") T "),
            kWhere,
            QString::fromUtf8(filter),
            kOrderBy,
            QString::fromUtf8(trailer)};
}

// This statement brings its own ORDER BY and runs of blanks into the derived table, and its titles
// are quoted with accents and mixed case, so a filter must use exactly that spelling.
const char* const kProdutos = "SELECT P.CODIGO_PRODUTO \"Código\",        P.DESCRICAO \"Descrição\"              FROM "
                              "ORVEX_VEN.PRODUTO P                 ORDER BY P.CODIGO_PRODUTO                ";
// Here the aliases are unquoted and become upper case, which is why the filters refer to "CODIGO".
// The column ativo is selected so that the report trailer can test it.
const char* const kCodigos = "select codigo_produto codigo, descricao, ativo from orvex_ven.produto";

} // namespace

TEST_F(LookupStatementTest, FiltersAndOrdersOfWrappedStatementsGiveOraclesRowsAndNames) {
    auto c = session();
    struct Case {
        QStringList lines;
        QStringList names;
        QVariantList firsts;
    };
    // LIKE sees 0.5 as ',5' with no leading zero, so ',5' finds it and '%.%' finds nothing. For <
    // '5' the numbers give 0.5 and 2, whereas text order would also let in 10, 100 and 1000.
    // Blanks around ' 100 ' are ignored. Text compares by character code, so 'AVE INTEIRA' comes
    // before 'Asa de ave'. The report cases have no sort and list rows as inserted: 10, 1000, 10.5
    // once the inactive 100 is dropped.
    const Case cases[] = {
        {wrapped(kProdutos, "WHERE Upper(\"Descrição\") LIKE '%AVE%' ", "ORDER BY \"Código\""),
         {"Código", "Descrição"},
         {2LL, 10LL, 10.5, 100LL}},
        {wrapped(kProdutos, "WHERE \"Descrição\" LIKE '%ave' "), {"Código", "Descrição"}, {2LL}},
        {wrapped(kProdutos, "WHERE Lower(\"Descrição\") LIKE 'su%' "), {"Código", "Descrição"}, {1000LL}},
        // A NUMBER meets LIKE, Upper and Lower as the text Oracle writes for it, decimal comma included.
        {wrapped(kCodigos, "WHERE \"CODIGO\" LIKE '10%' ", "ORDER BY \"CODIGO\""),
         {"CODIGO", "DESCRICAO", "ATIVO"},
         {10LL, 10.5, 100LL, 1000LL}},
        {wrapped(kCodigos, "WHERE \"CODIGO\" LIKE '%,5' ", "ORDER BY \"CODIGO\""),
         {"CODIGO", "DESCRICAO", "ATIVO"},
         {0.5, 10.5}},
        {wrapped(kCodigos, "WHERE Upper(\"CODIGO\") LIKE ',5' "), {"CODIGO", "DESCRICAO", "ATIVO"}, {0.5}},
        {wrapped(kCodigos, "WHERE Lower(\"CODIGO\") LIKE '%.%' "), {"CODIGO", "DESCRICAO", "ATIVO"}, {}},
        // A NUMBER compared with a literal compares as numbers, never as text.
        {wrapped(kCodigos, "WHERE \"CODIGO\" < '5' ", "ORDER BY \"CODIGO\""),
         {"CODIGO", "DESCRICAO", "ATIVO"},
         {0.5, 2LL}},
        {wrapped(kCodigos, "WHERE \"CODIGO\" <= '5' ", "ORDER BY \"CODIGO\""),
         {"CODIGO", "DESCRICAO", "ATIVO"},
         {0.5, 2LL, 5LL}},
        {wrapped(kCodigos, "WHERE \"CODIGO\" > '100' ", "ORDER BY \"CODIGO\""),
         {"CODIGO", "DESCRICAO", "ATIVO"},
         {1000LL}},
        {wrapped(kCodigos, "WHERE \"CODIGO\" >= ' 100 ' ", "ORDER BY \"CODIGO\""),
         {"CODIGO", "DESCRICAO", "ATIVO"},
         {100LL, 1000LL}},
        {wrapped(kCodigos, "WHERE \"CODIGO\" = '10,5' "), {"CODIGO", "DESCRICAO", "ATIVO"}, {10.5}},
        {wrapped(kCodigos, "WHERE '2' = \"CODIGO\" "), {"CODIGO", "DESCRICAO", "ATIVO"}, {2LL}},
        {wrapped(kCodigos, "WHERE \"CODIGO\" <> '10' AND \"CODIGO\" != '100' AND \"CODIGO\" > '9' ",
                 "ORDER BY \"CODIGO\""),
         {"CODIGO", "DESCRICAO", "ATIVO"},
         {10.5, 1000LL}},
        {wrapped(kCodigos, "WHERE \"DESCRICAO\" < 'B' ", "ORDER BY \"DESCRICAO\""),
         {"CODIGO", "DESCRICAO", "ATIVO"},
         {10LL, 2LL}},
        {reportWrapped(kCodigos, "WHERE Upper(\"CODIGO\") LIKE '%10%' ", " AND ATIVO = 1 "),
         {"CODIGO", "DESCRICAO", "ATIVO"},
         {10LL, 1000LL, 10.5}},
        {reportWrapped(kCodigos, "WHERE \"CODIGO\" >= '10' ", " "),
         {"CODIGO", "DESCRICAO", "ATIVO"},
         {10LL, 100LL, 1000LL, 10.5}},
    };
    // Titles are compared along with the rows, because wrapping a statement must not alter the
    // names its columns had inside.
    for (const Case& k : cases) {
        const auto [names, firsts] = answer(*c, k.lines);
        EXPECT_EQ(names, k.names) << k.lines.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(firsts, k.firsts) << k.lines.join(QLatin1Char('\n')).toStdString();
    }
}

// The literal is converted to a number, not the column to text, so a literal that is no number
// must raise an error instead of quietly matching nothing. It holds on either side of the operator
// and for a statement that is not wrapped.
TEST_F(LookupStatementTest, NumberComparedWithTextThatIsNoNumberFailsLikeOracle) {
    auto c = session();
    const QStringList statements[] = {
        wrapped(kCodigos, "WHERE \"CODIGO\" = 'abc' "),
        wrapped(kCodigos, "WHERE \"CODIGO\" < '1.5' "), // the session's decimal separator is the comma
        wrapped(kCodigos, "WHERE 'x' <> \"CODIGO\" "),
        {QStringLiteral("select * from orvex_ven.produto where codigo_produto > 'dez'")},
    };
    for (const QStringList& lines : statements)
        EXPECT_EQ(errorOf([&] { answer(*c, lines); }), QStringLiteral("ORA-01722: invalid number"))
            << lines.join(QLatin1Char('\n')).toStdString();
}

// One row lies at midnight and the other at 10:30, so the cases can tell a comparison of dates
// from a comparison of texts.
TEST_F(LookupStatementTest, DatesMeetTextInTheSessionsDateFormat) {
    auto c = session();
    run(*c,
        QStringLiteral("insert into orvex.clausula_in (chave, data) values (1, to_date('31/01/2026', 'DD/MM/YYYY'))"));
    run(*c, QStringLiteral("insert into orvex.clausula_in (chave, data) values (2, to_date('01/02/2026 10:30', "
                           "'DD/MM/YYYY HH24:MI'))"));
    // The quoted title "Data" differs from the column name in case, so the wrapped filters work on
    // the alias, while the last case below uses the bare column.
    const char* const datas = "select chave, data \"Data\" from orvex.clausula_in";
    struct Case {
        QStringList lines;
        QVariantList firsts;
    };
    // The pattern '%/02/2026' matches the 10:30 row, so the text form of a date leaves out the
    // time. In comparisons the literal means midnight: '31/01/2026' equals the first row, and the
    // second, at 10:30, is not below '01/02/2026'.
    const Case cases[] = {
        {wrapped(datas, "WHERE \"Data\" LIKE '31/01%' "), {1LL}},
        {wrapped(datas, "WHERE Upper(\"Data\") LIKE '%/02/2026' "), {2LL}},
        {wrapped(datas, "WHERE \"Data\" = '31/01/2026' "), {1LL}},
        {wrapped(datas, "WHERE \"Data\" > '31/01/2026' "), {2LL}},
        {{QStringLiteral("select chave from orvex.clausula_in where data < '01/02/2026'")}, {1LL}},
    };
    for (const Case& k : cases)
        EXPECT_EQ(answer(*c, k.lines).second, k.firsts) << k.lines.join(QLatin1Char('\n')).toStdString();
    // Just the start of the code is checked, so any error numbered ORA-018xx is accepted for text
    // that is no date.
    EXPECT_TRUE(
        errorOf([&] { answer(*c, wrapped(datas, "WHERE \"Data\" = 'ontem' ")); }).startsWith(QLatin1String("ORA-018")));
}

// A row id read once is used as a bind in later statements, so it has to be text that identifies
// the row in a filter, an update and a derived table.
TEST_F(LookupStatementTest, RowidIsTextThatFindsItsRowAgain) {
    auto c = session();
    auto s =
        c->prepare(QStringLiteral("select rowid, codigo_produto from orvex_ven.produto where sequencial_produto = 4"));
    s->execute();
    ASSERT_TRUE(s->next());
    EXPECT_EQ(s->column(0).name, QStringLiteral("ROWID"));
    EXPECT_EQ(s->column(0).type, db::FieldType::String);
    const QVariant rowid = s->value(0);
    EXPECT_EQ(rowid.typeId(), QMetaType::QString);

    // The id was read from product 4, so the lookup must return that product's code, 10.5, and no
    // other row.
    EXPECT_EQ(rows(*c, QStringLiteral("select codigo_produto from orvex_ven.produto where rowid = :r"), {rowid}),
              (QList<QVariantList>{{10.5}}));
    // The result 1 is the number of rows changed. The id must still be the same after this update,
    // since the checks below compare against it.
    EXPECT_EQ(run(*c, QStringLiteral("update orvex_ven.produto set ativo = 0 where rowid = :r"), {rowid}), 1);

    const auto [names, firsts] = answer(
        *c, wrapped("select p.rowid, p.descricao from orvex_ven.produto p", "WHERE \"DESCRICAO\" = 'PEITO DE AVE' "));
    EXPECT_EQ(names, (QStringList{"ROWID", "DESCRICAO"}));
    EXPECT_EQ(firsts, (QVariantList{rowid}));
    // An outer filter on rowid works here because the inner statement selects it, which makes it
    // an ordinary column of the derived table.
    EXPECT_EQ(
        rows(
            *c,
            QStringLiteral(
                "select rowid, descricao from (select p.rowid, p.descricao from orvex_ven.produto p) where rowid = :r"),
            {rowid}),
        (QList<QVariantList>{{rowid, QStringLiteral("PEITO DE AVE")}}));

    // Only tables have a rowid: a derived table without one answers as Oracle does for such a view.
    for (const char* sql :
         {"select t.rowid from (select descricao from orvex_ven.produto) t",
          "select descricao from (select descricao from orvex_ven.produto) where rowid = :r",
          "select * from orvex_fis.empresa e, (select descricao from orvex_ven.produto) t where t.rowid = e.rowid"})
        EXPECT_EQ(
            errorOf([&] { rows(*c, QString::fromUtf8(sql), {rowid}); }),
            QStringLiteral("ORA-01446: cannot select ROWID from, or sample, a view with DISTINCT, GROUP BY, etc."))
            << sql;
}
