// The statements each rewrite serves, run on both drivers: the same answer from the embedded file
// and from the server.
#include "ExpectError.h"
#include "TestDatabase.h"

#include "db/Query.h"

#include <gtest/gtest.h>

using testing_db::Backend;
using testing_db::TestDatabase;

namespace {

// Each test runs once per backend, against tables that SetUp creates and fills. A test gives its
// SQL to answer() and compares the flattened text, so one expected string has to hold for both
// drivers, number and null formatting included.
class DialectAnswerTest : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        // Checked before the database is made, because the server variant cannot build one without
        // a server to connect to.
        SKIP_WITHOUT_SERVER(GetParam());
        test = std::make_unique<TestDatabase>(QStringLiteral("Data_Base"), QStringLiteral("ORACLE"), GetParam());
        // The rows are chosen for their gaps: product 2 has no lote, so an outer join must give it
        // a null, product 3 has no preco, and serie is text holding '02', '10' and '7', which
        // order differently as text and as numbers.
        test->run({QStringLiteral("create table produto (codigo number(10), nome varchar2(40), preco number(12,2))"),
                   QStringLiteral("create table lote (id number(10), produto number(10), peso number(12,3))"),
                   QStringLiteral("create table cor (codigo number(10), cor varchar2(10))"),
                   QStringLiteral("create table nota (numero number(10), serie varchar2(3))"),
                   QStringLiteral("insert into produto values (1, 'Picanha', 59.9)"),
                   QStringLiteral("insert into produto values (2, 'Alcatra', 42.5)"),
                   QStringLiteral("insert into produto values (3, 'Fraldinha', null)"),
                   QStringLiteral("insert into lote values (10, 1, 2.5)"),
                   QStringLiteral("insert into lote values (11, 1, 1.25)"),
                   QStringLiteral("insert into lote values (12, 3, 4)"),
                   QStringLiteral("insert into cor values (1, 'vermelho')"),
                   QStringLiteral("insert into cor values (2, 'rosa')"),
                   QStringLiteral("insert into cor values (3, 'branco')"),
                   QStringLiteral("insert into nota values (1, '02')"),
                   QStringLiteral("insert into nota values (2, '10')"),
                   QStringLiteral("insert into nota values (3, '7')"), QStringLiteral("commit")});
    }

    // Every row of the query, its values as text joined by '|', rows by ';'.
    QString answer(const QString& sql) {
        auto query = test->query(sql);
        query->open();
        QStringList rows;
        for (; !query->eof(); query->next()) {
            QStringList values;
            // A null becomes the word null, so it stays distinct from an empty text. A query
            // without rows gives an empty string, which is what a case expecting no match compares
            // with.
            for (int i = 0; i < query->fieldCount(); ++i)
                values.append(query->field(i).isNull() ? QStringLiteral("null") : query->field(i).asString());
            rows.append(values.join(QLatin1Char('|')));
        }
        return rows.join(QLatin1Char(';'));
    }

    // Made anew by SetUp for each test. The create statements there have no drop before them, so
    // they rely on starting without these tables.
    std::unique_ptr<TestDatabase> test;
};

} // namespace

TEST_P(DialectAnswerTest, EachRewriteGivesOraclesAnswer) {
    struct Case {
        const char* oracle;
        const char* answer;
    };
    // Some answers worked out: the peso values 2.5, 1.25 and 4 add up to 7.75, and half of that is
    // 3.875. In the outer join product 1 appears twice, for lotes 10 and 11. nvl('', 'x') gives x
    // because Oracle treats an empty string as null. The last case compares text with text, so
    // '02' does not equal '2' and no row comes back.
    const Case cases[] = {
        // The outer-joined table's condition names a table that is not next to it in the list.
        {"select p.codigo, c.cor, l.id from produto p, cor c, lote l where l.produto(+) = p.codigo and c.codigo = "
         "p.codigo order by p.codigo, l.id",
         "1|vermelho|10;1|vermelho|11;2|rosa|null;3|branco|12"},
        {"select count(*) from dual where sysdate > to_date('01/01/2020', 'DD/MM/YYYY')", "1"},
        {"select 1 + 1 from dual", "2"},
        {"select count(*) from (select codigo from produto where preco > 50)", "1"},
        {"select \"NOME\" from produto where \"CODIGO\" = 2", "Alcatra"},
        {"select count(*) from produto p where p.rowid is not null", "3"},
        {"select nome from produto where codigo like '2%'", "Alcatra"},
        {"select upper(codigo) || lower(nome) from produto where codigo = 3", "3fraldinha"},
        {"select nome from produto where codigo = '2'", "Alcatra"},
        {"select count(*) from produto where '' is null", "3"},
        {"select nvl('', 'x'), 'a' || null || 'b' from dual", "x|ab"},
        {"select to_char(to_date('05/03/2026 14:07:09', 'DD/MM/YYYY HH24:MI:SS'), 'DD/MM/YYYY HH24:MI:SS') from dual",
         "05/03/2026 14:07:09"},
        {"select nome from produto where preco is null minus select nome from produto where codigo = 1", "Fraldinha"},
        {"select sum(peso) / 2 from lote", "3.875"},
        // Text compared with a number is read as a number: '02' is 2 and '7' lies between 5 and 10.
        {"select numero from nota where serie = 2", "1"},
        {"select numero from nota n where 7 <= n.serie order by numero", "2;3"},
        {"select numero from nota where serie in (2, 7) order by numero", "1;3"},
        {"select numero from nota where serie between 5 and 10 order by numero", "2;3"},
        {"select numero from nota where serie = '2'", ""},
    };
    for (const Case& c : cases) {
        // Caught per case, so a statement that throws is reported with its SQL and the remaining
        // cases still run.
        try {
            EXPECT_EQ(answer(QString::fromUtf8(c.oracle)).toStdString(), c.answer) << c.oracle;
        } catch (const std::exception& e) {
            ADD_FAILURE() << c.oracle << ": " << e.what();
        }
    }
}

TEST_P(DialectAnswerTest, TextComparedWithANumberParameterIsReadAsANumber) {
    if (GetParam() == Backend::Server)
        GTEST_SKIP() << "the server target converts text only against a number literal, its parameters are typed";
    // The name :s stands twice in the statement but is set once, so both comparisons must receive
    // the same value and type. The caller's bind picks that type, which decides how serie is
    // compared.
    const auto numbers = [&](const std::function<void(db::Param&)>& bind) {
        auto query = test->query(QStringLiteral("select numero from nota where serie = :s or serie > :s"));
        bind(query->paramByName(QStringLiteral("s")));
        query->open();
        QStringList rows;
        for (; !query->eof(); query->next())
            rows.append(query->field(0).asString());
        return rows.join(QLatin1Char(';')).toStdString();
    };
    // As a number 2 finds '02' and is below '7' and '10'; as text "2" finds neither '02' nor '10'.
    EXPECT_EQ(numbers([](db::Param& p) { p.setAsInteger(2); }), "1;2;3");
    // Only '7' sorts after "2" as text, since '02' and '10' begin with a lower character.
    EXPECT_EQ(numbers([](db::Param& p) { p.setAsString(QStringLiteral("2")); }), "3");
}

TEST_P(DialectAnswerTest, TextThatIsNoNumberFailsWhenComparedWithANumber) {
    // One unreadable serie is enough to fail the whole query, although row 1 with '02' would
    // match. answer() both opens the query and walks it, so the error counts whether it comes at
    // the opening or at a later row.
    test->run({QStringLiteral("insert into nota values (4, 'A1')")});
    testing_db::expectError([&] { answer(QStringLiteral("select numero from nota where serie = 2")); },
                            QStringLiteral("ORA-01722: invalid number"));
}

TEST_P(DialectAnswerTest, StatementsWithoutRowsChangeWhatOracleChanges) {
    auto insert = test->query(QStringLiteral("insert into lote (id, peso) values (:id, :peso)"));
    insert->paramByName(QStringLiteral("id")).setAsInteger(20);
    insert->paramByName(QStringLiteral("peso")).setAsString(QStringLiteral("12,5")); // staged text, decimal comma
    insert->execSQL();
    // Covers Oracle's delete without FROM, both inside a block and alone, and a block that runs
    // two statements in one call.
    test->run({QStringLiteral("begin delete lote where id = 10; update lote set peso = peso + 1 where id = 11; end;"),
               QStringLiteral("delete cor where codigo > 1")});
    // Lote 10 is gone, 11 went from 1.25 to 2.25, 12 is untouched, and 20 shows that the staged
    // "12,5" was stored as the number 12.5.
    EXPECT_EQ(answer(QStringLiteral("select id, peso from lote order by id")).toStdString(), "11|2.25;12|4;20|12.5");
    EXPECT_EQ(answer(QStringLiteral("select count(*) from cor")).toStdString(), "1");
}

// The TEST_P bodies run only through this instantiation; backendName supplies the suffix that
// tells the two runs apart in the test names.
INSTANTIATE_TEST_SUITE_P(Drivers, DialectAnswerTest, ::testing::Values(Backend::Embedded, Backend::Server),
                         testing_db::backendName);
