// The PostgreSQL target: each rewrite as the server receives it.
#include "db/DatabaseError.h"
#include "db/oracle/OracleTranslator.h"
#include "db/oracle/PostgresDialect.h"

#include <gtest/gtest.h>

using db::oracle::OracleTranslator;
using db::oracle::Translation;

namespace {

// A server with the staging table (a session table), a text table and a package.
class ServerCatalog : public db::oracle::TranslationCatalog {
public:
    // The schema is ignored and the table name is compared in upper case, so the translator must
    // fold a name such as clausula_in before it asks. The type text steers the rewrites: NUMERO, a
    // NUMBER, makes its bound value in the insert go through REPLACE and CAST to NUMERIC, while
    // CARACTER takes $2 bare.
    QVector<QPair<QString, QString>> tableColumns(const QString&, const QString& table) override {
        if (table == QLatin1String("CLAUSULA_IN"))
            return {{"CHAVE", "NUMBER"}, {"NUMERO", "NUMBER"}, {"DATA", "DATE"}, {"CARACTER", "VARCHAR(100)"}};
        // SERIE is text and VALOR a number, so the same select shows both sides of the rule: serie
        // = 1 gains a CAST to NUMERIC and valor = '2' stays as written.
        if (table == QLatin1String("NOTA"))
            return {{"SERIE", "CHARACTER VARYING(3)"}, {"VALOR", "NUMBER"}};
        // A table such as T has no known columns, which is the usual state of the cases below.
        return {};
    }
    bool isPrivateSchema(const QString&) override { return false; }
    // Both parts must match in upper case. A match sends the table to pg_temp under the single
    // quoted name orvex$clausula_in, in delete and insert alike.
    bool isSessionTable(const QString& schema, const QString& table) override {
        return schema == QLatin1String("ORVEX") && table == QLatin1String("CLAUSULA_IN");
    }
    // The name is folded here, so Get_Empresa written in mixed case still finds its entry. The
    // answer carries the server's own spelling, quoted because the schema name contains a dollar
    // sign and stands for both the Oracle schema and the package.
    std::optional<db::oracle::RoutineInfo> routine(const QString& name) override {
        if (name.toUpper() == QLatin1String("ORVEX.PKG_ORVEX.GET_EMPRESA"))
            return db::oracle::RoutineInfo{QStringLiteral("\"orvex$pkg_orvex\".get_empresa"), false};
        if (name.toUpper() == QLatin1String("ORVEX.PKG_ORVEX.SET_EMPRESA"))
            return db::oracle::RoutineInfo{QStringLiteral("\"orvex$pkg_orvex\".set_empresa"), true};
        return std::nullopt;
    }
};

class PostgresTranslatorTest : public ::testing::Test {
protected:
    // A new translator serves each call, so bind numbering starts again at $1 for every statement.
    Translation translate(const char* sql) {
        return OracleTranslator(catalog, db::oracle::postgresTarget()).translate(QString::fromUtf8(sql));
    }
    // One Oracle block can become several server statements. They are joined with a line holding
    // only a semicolon, so the BEGIN case, a routine call followed by a delete, is compared as a
    // single text.
    QString text(const char* sql) { return QString::fromUtf8(translate(sql).steps.join("\n;\n")); }
    // An accepted statement gives an empty string, which no check for an error prefix can match.
    // Only DatabaseError is caught; another exception type reaches the test framework and fails
    // the test.
    QString errorOf(const char* sql) {
        try {
            translate(sql);
        } catch (const db::DatabaseError& e) {
            return e.message();
        }
        return QString();
    }

    ServerCatalog catalog;
};

} // namespace

// The whole text is compared, spacing included: dropping FROM DUAL leaves two blanks before WHERE,
// and the expected text has to keep them.
TEST_F(PostgresTranslatorTest, RewritesWhatPostgresqlReadsOtherwise) {
    struct Case {
        const char* oracle;
        const char* postgres;
    };
    // Binds are numbered by first appearance without regard to case, so :b, :a, :B become $1, $2,
    // $1. An expression without an alias gets the name Oracle would give it, upper-cased and
    // without blanks. The factor 1.0 stops integer division, where 1 / 2 would give 0. CONCAT
    // skips nulls as Oracle's || does, and NULLIF turns an empty result back into null. In the
    // update, the assignment serie = 3 gets no cast because only comparisons need one.
    const Case cases[] = {
        {"select :b, :a, :B from dual where x = :a", "SELECT $1 AS \":B\", $2 AS \":A\", $1 AS \":B\"  WHERE X = $2"},
        {"select sysdate, user from sys.dual",
         "SELECT CAST(CURRENT_TIMESTAMP AT TIME ZONE current_setting('r207.sysdate_zone') AS TIMESTAMP(0)) AS "
         "\"SYSDATE\", UPPER(SESSION_USER) AS \"USER\""},
        {"DELETE ORVEX.CLAUSULA_IN WHERE CHAVE = :Chave", "DELETE FROM pg_temp.\"orvex$clausula_in\" WHERE CHAVE = $1"},
        {"select count(*) from (select a from t)",
         "SELECT COUNT(*) AS \"COUNT(*)\" FROM (SELECT A FROM T) ORA_DERIVED_1"},
        {"select \"CODIGO\", \"Nome\" from t where \"CODIGO\" = 1",
         "SELECT \"codigo\", \"Nome\" FROM T WHERE \"codigo\" = 1"},
        {"select rowid, p.rowid r from t p where rowid = :r",
         "SELECT CAST(CTID AS TEXT) AS \"ROWID\", CAST(P.CTID AS TEXT) R FROM T P WHERE CTID = $1"},
        {"select 1 from t where Upper(codigo) like '1%' and c not like :p",
         "SELECT 1 AS \"1\" FROM T WHERE CAST(UPPER(CAST(CODIGO AS TEXT)) AS TEXT) LIKE '1%' AND CAST(C AS TEXT) NOT "
         "LIKE $1"},
        // A text column meets a number as a number; a NUMBER meets a text literal natively.
        {"select valor from nota where serie = 1 and valor = '2'",
         "SELECT VALOR FROM NOTA WHERE CAST(SERIE AS NUMERIC) = 1 AND VALOR = '2'"},
        {"update nota n set serie = 3 where n.serie not in (1, 2) and serie between 4 and 5",
         "UPDATE NOTA N SET SERIE = 3 WHERE CAST(N.SERIE AS NUMERIC) NOT IN (1, 2) AND CAST(SERIE AS NUMERIC) BETWEEN "
         "4 AND 5"},
        {"insert into orvex.clausula_in (chave, numero, caracter) values (1, :n, :c)",
         "INSERT INTO pg_temp.\"orvex$clausula_in\" (CHAVE, NUMERO, CARACTER) VALUES (1, CAST(REPLACE(CAST($1 AS "
         "TEXT), "
         "',', '.') AS NUMERIC), $2)"},
        {"select ORVEX.PKG_ORVEX.Get_Empresa EMPRESA from dual", "SELECT \"orvex$pkg_orvex\".get_empresa() EMPRESA"},
        {"BEGIN ORVEX.PKG_ORVEX.SET_EMPRESA(:empresa); delete orvex.clausula_in; END;",
         "SELECT  \"orvex$pkg_orvex\".set_empresa($1)\n;\nDELETE FROM pg_temp.\"orvex$clausula_in\""},
        {"select to_char(d, 'DD/Month/YYYY SSSSS'), to_date(:t, 'DD/MM/YYYY HH24:MI'), to_date(:t) from t",
         "SELECT TO_CHAR(D, 'DD/TMMonth/YYYY SSSS') AS \"TO_CHAR(D,'DD/MONTH/YYYYSSSSS')\", "
         "CAST(TO_TIMESTAMP($1, 'DD/MM/YYYY HH24:MI') AS TIMESTAMP(0)) AS \"TO_DATE(:T,'DD/MM/YYYYHH24:MI')\", "
         "CAST(($1) AS TIMESTAMP(0)) AS \"TO_DATE(:T)\" FROM T"},
        {"select nvl(a, '') x, a || null || 'k' y from t",
         "SELECT COALESCE(A, NULL) X, NULLIF(CONCAT(A , NULL , 'k'), '') Y FROM T"},
        {"select a / 2 h from t minus select b from u", "SELECT A * 1.0 / 2 H FROM T EXCEPT SELECT B FROM U"},
        {"create table orvex.t (a number(10), b varchar2(20), d date, c clob)",
         "CREATE TABLE ORVEX.T (A NUMERIC(10), B VARCHAR(20), D TIMESTAMP(0), C TEXT)"},
        {"create index orvex.ix_t on orvex.t (a)", "CREATE INDEX IX_T ON ORVEX.T (A)"},
    };
    // EXPECT_EQ lets the remaining cases run after a mismatch, and the Oracle text identifies the
    // one that failed.
    for (const Case& c : cases)
        EXPECT_EQ(text(c.oracle).toStdString(), c.postgres) << c.oracle;
}

// A comma binds looser than JOIN here, so an outer join goes right after the table its condition
// names; tables that one condition ties together join first.
TEST_F(PostgresTranslatorTest, OuterJoinsStandNextToTheTablesTheyName) {
    struct Case {
        const char* oracle;
        const char* postgres;
    };
    // Each moved (+) condition leaves 1=1 behind, so the ANDs around it stay valid. In the second
    // case G depends on F and F on A, so the list g, f, a comes out as A, F, G. In the third, F's
    // condition names both A and B; with a comma between them A would be out of reach of the ON
    // clause, hence the CROSS JOIN.
    const Case cases[] = {
        {"select * from a, f, b where f.id(+) = a.id and a.x = b.x",
         "SELECT * FROM  A\n LEFT JOIN F ON (F.ID = A.ID), B\n WHERE  1=1  AND A.X = B.X"},
        {"select * from g, f, a where g.id(+) = f.id and f.id(+) = a.id",
         "SELECT * FROM  A\n LEFT JOIN F ON (F.ID = A.ID)\n LEFT JOIN G ON (G.ID = F.ID)\n WHERE  1=1  AND  1=1"},
        {"select * from a, b, f where f.x(+) = a.x and f.y(+) = b.y",
         "SELECT * FROM  A CROSS JOIN B\n LEFT JOIN F ON (F.X = A.X) AND (F.Y = B.Y)\n WHERE  1=1  AND  1=1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(text(c.oracle).toStdString(), c.postgres) << c.oracle;
}

TEST_F(PostgresTranslatorTest, RefusesWhatItCannotTranslateWithTheSameMeaning) {
    // Each entry must raise an error instead of producing text that runs with another result. A
    // bound format, for example, has no text at translation time in which Month or SSSSS could be
    // rewritten.
    const char* const refused[] = {
        "select rownum from t",
        "select decode(a, 1, 'x') from t",
        "select to_char(d, :format) from t",
        "select to_char(n, '9G990D00', 'NLS_NUMERIC_CHARACTERS='',.''') from t",
        "select a from t where b = ::c",
        "create global temporary table orvex_fis.t (a number) on commit preserve rows",
        "select s.nextval from dual",
    };
    // The prefix check also fails for a statement that was translated, since errorOf then returns
    // an empty string. The second errorOf call runs only when the check has failed, to show what
    // came back.
    for (const char* sql : refused)
        EXPECT_TRUE(errorOf(sql).startsWith(QLatin1String("ORA-03001"))) << sql << " -> " << errorOf(sql).toStdString();
}

TEST_F(PostgresTranslatorTest, ResultNamesWrittenQuotedAreKeptAsWritten) {
    // PostgreSQL folds unquoted names to lower case, so A and X are absent from the set, while a
    // quoted name arrives exactly as written. COUNT(*) belongs to it although the query gives no
    // alias, because the translator adds that name itself, in quotes. Being a set, it says nothing
    // about column order.
    EXPECT_EQ(translate("select a, b x, c \"Nome\", d \"USER\", count(*) from t").result.exactNames,
              (QSet<QString>{"Nome", "USER", "COUNT(*)"}));
}
