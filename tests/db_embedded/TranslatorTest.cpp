/*
 * Holds the translation of Oracle SQL into SQLite's to exact expected text, without running the
 * result. Each table row goes through a translator built for that one statement, over the
 * fixture's catalog and the routines registered in SetUp. The tests go from plain rewriting
 * through comparisons, outer joins and join order to the statements that must be refused, and
 * close with the facts a Translation carries beside its text. Because texts are compared whole, a
 * change in spacing fails a row just as a change in meaning does.
 */
#include "db/DatabaseError.h"
#include "db/embedded/ServerRoutines.h"
#include "db/oracle/OracleTranslator.h"
#include "db/oracle/SqliteDialect.h"

#include "FakeCatalog.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

using db::oracle::OracleTranslator;
using db::oracle::Translation;

namespace {

class TranslatorTest : public ::testing::Test {
protected:
    // The translator turns calls to these routines into ORA_RT__ functions, each dot of the name
    // becoming two underscores. Their bodies can return an empty value because only the names
    // matter to a translation.
    void SetUp() override {
        using namespace db::embedded;
        registerFunction(QStringLiteral("ORVEX.PKG_ORVEX.GET_EMPRESA"),
                         [](ServerSession&, const QVariantList&) { return QVariant(); });
        registerFunction(QStringLiteral("ORVEX.PERMISSAO_EMPRESA"),
                         [](ServerSession&, const QVariantList&) { return QVariant(); });
        registerProcedure(QStringLiteral("ORVEX.SET_NLS_PARAMETERS"),
                          [](ServerSession&, const QVariantList&) { return QVariant(); });
    }

    // A new translator for each statement keeps the parameter numbering of one row from reaching
    // the next.
    Translation translate(const char* sql) {
        return OracleTranslator(catalog, db::oracle::sqliteTarget()).translate(QString::fromUtf8(sql));
    }
    // Steps are joined with a separator line, so a statement that unexpectedly became two steps
    // would not match its row.
    QString text(const char* sql) { return QString::fromUtf8(translate(sql).steps.join("\n;\n")); }
    // An empty result means the statement was translated. Other exception types are not caught and
    // fail the test.
    QString errorOf(const char* sql) {
        try {
            translate(sql);
        } catch (const db::DatabaseError& e) {
            return QString::fromUtf8(e.what());
        }
        return QString();
    }

    // Column types come from here, and the rewriting of comparisons and the refusal of date
    // arithmetic depend on them.
    FakeCatalog catalog;
};

} // namespace

TEST_F(TranslatorTest, RewritesOnlyLiveSqlNeverQuotedTextOrComments) {
    struct Case {
        const char* oracle;
        const char* sqlite;
    };
    // Unquoted names become upper case, and a select item without a name gets its own text as
    // alias, so :b is returned as ":B". Hidden slots come after all parameters: in the row with
    // SYSDATE and USER, :p is ?1 although it is written last. The factor 1.0 keeps SQLite from
    // dividing integers as integers, so 1 / 2 gives 0.5 and not 0. An empty literal becomes NULL,
    // as Oracle treats it, and || becomes ORA_CONCAT because SQLite's own operator gives NULL as
    // soon as one operand is NULL.
    const Case cases[] = {
        // Parameters: numbered by first appearance, a name used twice is one slot; SYSDATE and USER
        // take the two hidden slots after them.
        {"select :b, :a, :B from dual", "SELECT ?1 AS \":B\", ?2 AS \":A\", ?1 AS \":B\" FROM DUAL"},
        {"select sysdate, user from dual where x = :p",
         "SELECT ?2 AS \"SYSDATE\", ?3 AS \"USER\" FROM DUAL WHERE X = ?1"},
        {"select 'sysdate :p (+) -- x' s, \"sysdate\" from t -- :q (+) sysdate\nwhere a = 1 /* :r nvl( */",
         "SELECT 'sysdate :p (+) -- x' S, \"sysdate\" FROM T /* :q (+) sysdate*/\nWHERE A = 1 /* :r nvl( */"},
        {"select a from t where b = 1 /*S(R) and c = ::S S(R)*/",
         "SELECT A FROM T WHERE B = 1 /*S(R) and c = ::S S(R)*/"},
        {"select nvl(a, 0) total from t", "SELECT IFNULL(A, 0) TOTAL FROM T"},
        {"select ORVEX.PKG_ORVEX.Get_Empresa EMPRESA from dual",
         "SELECT ORA_RT__ORVEX__PKG_ORVEX__GET_EMPRESA() EMPRESA FROM DUAL"},
        {"select 1 from t where ORVEX.PERMISSAO_EMPRESA(t.c)=1",
         "SELECT 1 AS \"1\" FROM T WHERE ORA_RT__ORVEX__PERMISSAO_EMPRESA(T.C)=1"},
        {"select t.pkg.x from orvex.t", "SELECT T.PKG.X FROM ORVEX.T"},
        {"DELETE ORVEX.CLAUSULA_IN WHERE CHAVE = :Chave", "DELETE FROM ORVEX.CLAUSULA_IN WHERE CHAVE = ?1"},
        {"select a || b || c x, nvl(a,'') || 'k' y from t",
         "SELECT ORA_CONCAT(A , B , C) X, ORA_CONCAT(IFNULL(A,NULL) , 'k') Y FROM T"},
        {"select a from t minus select a from u", "SELECT A FROM T EXCEPT SELECT A FROM U"},
        // Oracle sorts NULL last ascending and divides exactly.
        {"select a from t order by a, b desc, c nulls first",
         "SELECT A FROM T ORDER BY A NULLS LAST, B DESC NULLS FIRST, C NULLS FIRST"},
        {"select a / 2 h from t", "SELECT A * 1.0 / 2 H FROM T"},
        {"INSERT INTO ORVEX.CLAUSULA_IN ( CHAVE , DATA ) VALUES ( :CHAVE , :DADOS )",
         "INSERT INTO ORVEX.CLAUSULA_IN ( CHAVE , DATA ) VALUES ( ORA_NLS_NUMBER(?1) , ORA_NLS_DATE(?2) )"},
        {"update orvex.clausula_in set caracter = :c, numero = :n where chave = 1",
         "UPDATE ORVEX.CLAUSULA_IN SET CARACTER = ?1, NUMERO = ORA_NLS_NUMBER(?2) WHERE CHAVE = 1"},
        {"create index orvex_pcp.ix_le on orvex_pcp.lote_entrada (id)",
         "CREATE INDEX ORVEX_PCP.IX_LE ON LOTE_ENTRADA (ID)"},
        {"BEGIN ORVEX.SET_NLS_PARAMETERS; NULL; END;", "SELECT  ORA_RT__ORVEX__SET_NLS_PARAMETERS()"},
        // A global temporary table is the session's own copy in its temp database.
        {"create global temporary table orvex_fis.t (a number) on commit preserve rows",
         "CREATE  TEMP TABLE T (A NUMBER)"},
        {"delete orvex_fis.inconsistencia_contabilizacao where orvex_fis.inconsistencia_contabilizacao.chave = :c",
         "DELETE FROM TEMP.INCONSISTENCIA_CONTABILIZACAO WHERE TEMP.INCONSISTENCIA_CONTABILIZACAO.CHAVE = ?1"},
        {"select rowid, p.rowid r from t p where rowid = :r",
         "SELECT CAST(ROWID AS TEXT) AS \"ROWID\", CAST(P.ROWID AS TEXT) R FROM T P WHERE ROWID = ?1"},
        // A literal compared with a column that may hold numbers or dates converts when it meets one,
        // one compared with a known DATE column at once; text columns and larger operands compare
        // as they stand.
        {"select * from (select a from t) x where a < '5' and 'y' <> x.c and 'z' || d = 'w' and e + 1 = '1' and "
         "upper(f) = 'G'",
         "SELECT * FROM (SELECT A FROM T) X WHERE A < ORA_COMPARED_LITERAL(A, '5') AND ORA_COMPARED_LITERAL(X.C, 'y') "
         "<> X.C"
         " AND ORA_CONCAT('z' , D) = 'w' AND E + 1 = '1' AND UPPER(F) = 'G'"},
        {"update orvex.clausula_in c set caracter = 'x' where c.caracter = 'y' and chave >= '1' and data > "
         "'01/01/2026'",
         "UPDATE ORVEX.CLAUSULA_IN C SET CARACTER = 'x' WHERE C.CARACTER = 'y' AND CHAVE >= "
         "ORA_COMPARED_LITERAL(CHAVE, '1') AND DATA > ORA_NLS_DATE('01/01/2026')"},
    };
    // The Oracle text is printed on failure, since the row itself has no name.
    for (const Case& c : cases)
        EXPECT_EQ(text(c.oracle), QString::fromUtf8(c.sqlite)) << c.oracle;
}

TEST_F(TranslatorTest, TextColumnsComparedWithNumbersAreReadAsNumbers) {
    struct Case {
        const char* oracle;
        const char* sqlite;
    };
    // A number literal is known while translating, so the column is wrapped in ORA_NLS_NUMBER at
    // once. The type of a parameter is known only when it is bound, so ORA_COMPARED_TEXT receives
    // the parameter beside the column and can decide then. For BETWEEN :d AND :e it receives the
    // lower bound, ?2. One text item in an IN list is enough to leave the whole comparison alone.
    const Case cases[] = {
        // Against a number literal at once, on either side, in IN lists and BETWEEN ranges.
        {"select chave from orvex.clausula_in c where caracter = 2 and 10 <= c.caracter and caracter in (1, 3) "
         "and c.caracter not between 4 and 5",
         "SELECT CHAVE FROM ORVEX.CLAUSULA_IN C WHERE ORA_NLS_NUMBER(CARACTER) = 2 AND 10 <= "
         "ORA_NLS_NUMBER(C.CARACTER) AND ORA_NLS_NUMBER(CARACTER) IN (1, 3) AND ORA_NLS_NUMBER(C.CARACTER) NOT "
         "BETWEEN 4 AND 5"},
        // Against a parameter, when the value bound turns out to be a number.
        {"select chave from orvex.clausula_in where caracter = :c and :d > caracter and caracter in (:c, 1) and "
         "caracter between :d and :e",
         "SELECT CHAVE FROM ORVEX.CLAUSULA_IN WHERE ORA_COMPARED_TEXT(CARACTER, ?1) = ?1 AND ?2 > "
         "ORA_COMPARED_TEXT(CARACTER, ?2) AND ORA_COMPARED_TEXT(CARACTER, ?1) IN (?1, 1) AND "
         "ORA_COMPARED_TEXT(CARACTER, ?2) BETWEEN ?2 AND ?3"},
        // NUMBER columns, unknown columns, text literals, lists with other items, larger operands and
        // assignments stay as they are.
        {"update orvex.clausula_in set caracter = 1 where numero = 1 and chave in (:c) and x = 1 and caracter = '1' "
         "and caracter in (1, '2') and caracter in (select 1 from dual) and caracter || 'x' = 1 and "
         "upper(caracter) = :c",
         "UPDATE ORVEX.CLAUSULA_IN SET CARACTER = 1 WHERE NUMERO = 1 AND CHAVE IN (?1) AND X = 1 AND CARACTER = '1' "
         "AND CARACTER IN (1, '2') AND CARACTER IN (SELECT 1 AS \"1\" FROM DUAL) AND ORA_CONCAT(CARACTER , 'x') = 1 "
         "AND UPPER(CARACTER) = ?1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(text(c.oracle), QString::fromUtf8(c.sqlite)) << c.oracle;
}

TEST_F(TranslatorTest, OuterJoinMarkersBecomeLeftJoinsAfterTheTablesTheyName) {
    struct Case {
        const char* oracle;
        const char* sqlite;
    };
    // The marked table leaves the FROM list, and its marked conditions move into the ON of a LEFT
    // JOIN. Each moved condition leaves 1=1 behind, so the ANDs around it stay valid. A condition
    // without a marker, such as f.z = 1, must stay in WHERE: inside ON it would no longer remove
    // rows. The AND of a BETWEEN does not separate conditions, which the last row checks by
    // putting one before a marked condition.
    const Case cases[] = {
        {"select * from a, f, b where f.id(+) = b.id and a.x = b.x",
         "SELECT * FROM  A, B\n LEFT JOIN F ON (F.ID = B.ID)\n WHERE  1=1  AND A.X = B.X"},
        {"select * from f, a where f.id (+) = a.id and f.k(+) = 'X' and f.z = 1",
         "SELECT * FROM  A\n LEFT JOIN F ON (F.ID  = A.ID) AND (F.K = 'X')\n WHERE  1=1  AND  1=1  AND F.Z = 1"},
        // A chain: g is joined to the outer-joined f, so it follows f.
        {"select * from g, f, a where g.id(+) = f.id and f.id(+) = a.id",
         "SELECT * FROM  A\n LEFT JOIN F ON (F.ID = A.ID)\n LEFT JOIN G ON (G.ID = F.ID)\n WHERE  1=1  AND  1=1"},
        {"select (select count(*) from c, d where d.id(+) = c.id) n from a",
         "SELECT (SELECT COUNT(*) AS \"COUNT(*)\" FROM  C\n LEFT JOIN D ON (D.ID = C.ID)\n WHERE  1=1 ) N FROM A"},
        {"select * from a, b where a.d between b.x and b.y and b.id(+) = a.id",
         "SELECT * FROM  A\n LEFT JOIN B ON (B.ID = A.ID)\n WHERE A.D BETWEEN B.X AND B.Y AND  1=1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(text(c.oracle), QString::fromUtf8(c.sqlite)) << c.oracle;
}

// SQLite does not reorder the tables on either side of a CROSS JOIN, so replacing the comma with
// it is enough to fix the order.
TEST_F(TranslatorTest, OrderedHintKeepsTheWrittenJoinOrder) {
    struct Case {
        const char* oracle;
        const char* sqlite;
    };
    const Case cases[] = {
        {"select /*+ ORDERED */ * from b, a where a.x = b.x",
         "SELECT /*+ ORDERED */ * FROM B CROSS JOIN A WHERE A.X = B.X"},
        // The outer-joined table still follows every table; the others keep their order.
        {"select /*+ ordered */ * from b, a, f where f.id(+) = b.id and a.x = b.x",
         "SELECT /*+ ordered */ * FROM  B CROSS JOIN A\n LEFT JOIN F ON (F.ID = B.ID)\n WHERE  1=1  AND A.X = B.X"},
        // Only its own level, and only from the first comment after SELECT.
        {"select /*+ ORDERED */ (select count(*) from d, c) n from b, a",
         "SELECT /*+ ORDERED */ (SELECT COUNT(*) AS \"COUNT(*)\" FROM D, C) N FROM B CROSS JOIN A"},
        {"select /* ORDERED */ * from b, a", "SELECT /* ORDERED */ * FROM B, A"},
        {"select /*+ ORDERED_PREDICATES */ * from b, a", "SELECT /*+ ORDERED_PREDICATES */ * FROM B, A"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(text(c.oracle), QString::fromUtf8(c.sqlite)) << c.oracle;
}

TEST_F(TranslatorTest, RefusesWhatOracleRejectsAndWhatItCannotTranslate) {
    struct Case {
        const char* oracle;
        const char* error;
    };
    // Statements that break Oracle's rules for the marker get Oracle's own codes: both sides
    // marked, two tables outer-joined to each other, a marker under OR, or a marker beside an ANSI
    // join. ORA-03001 stands for what is not translated, such as a marked column without its
    // table, whose owner the text does not tell. The temporary table rows differ from the accepted
    // one in the first test by their schema or by the missing ON COMMIT clause.
    const Case cases[] = {
        {"select * from a, b where a.x(+) = b.x(+)", "ORA-01468"},
        {"select * from a, b, c where a.x(+) = b.x and b.y(+) = a.y and c.z = 1", "ORA-01416"},
        {"select * from a, b where a.x(+) = b.x or a.y = 1", "ORA-01719"},
        {"select * from a, b where (a.x(+) = b.x or b.y = 1)", "ORA-01719"},
        {"select * from a join b on a.x = b.x where b.y(+) = a.y", "ORA-25156"},
        {"select * from a, b where x(+) = b.x", "ORA-03001"},
        {"select * from a where a.x = ::y", "ORA-03001"},
        {"select a * b || c from t", "ORA-03001"},
        {"select 'abc from dual", "ORA-01756"},
        {"select 1 from dual /* unfinished", "ORA-01742"},
        {"create sequence s", "ORA-03001"},
        {"select sysdate - 30 from dual", "ORA-03001"},
        {"drop table orvex.clausula_in", "ORA-03001"},
        {"alter table orvex_fis.inconsistencia_contabilizacao add (x number)", "ORA-03001"},
        {"create global temporary table orvex.t (a number) on commit preserve rows", "ORA-03001"},
        {"create global temporary table orvex_fis.t (a number)", "ORA-03001"},
        {"select rowid from (select a from t)", "ORA-01446"},
        {"vacuum", "ORA-00900"},
    };
    // Only the code at the start is compared. A statement accepted by mistake gives an empty text,
    // which starts with no code and so fails here.
    for (const Case& c : cases)
        EXPECT_TRUE(errorOf(c.oracle).startsWith(QString::fromUtf8(c.error)))
            << c.oracle << " -> " << errorOf(c.oracle).toStdString();
}

TEST_F(TranslatorTest, ClassifiesStatementsAndReadsSetRole) {
    // The quoted password holds a colon and an apostrophe, so it must be taken whole, with neither
    // a parameter nor a string starting inside it.
    const Translation role = translate("SET ROLE ORVEX_USER IDENTIFIED BY \"Se:cr'et\"");
    EXPECT_EQ(role.kind, Translation::Kind::SetRole);
    EXPECT_EQ(role.roleName, QStringLiteral("ORVEX_USER"));
    EXPECT_EQ(role.rolePassword, QStringLiteral("Se:cr'et"));
    // A statement opening with WITH must count as a query, although its first word is not SELECT.
    EXPECT_EQ(translate("with x as (select 1 a from dual) select a from x").kind, Translation::Kind::Query);
    EXPECT_EQ(translate("BEGIN ORVEX.SET_NLS_PARAMETERS; END;").kind, Translation::Kind::Block);
    // A schema change is flagged, and the schema of the new table is reported in upper case
    // however it was written.
    const Translation ddl = translate("create table orvex.t (a number)");
    EXPECT_TRUE(ddl.changesSchema);
    EXPECT_EQ(ddl.privateSchema, QStringLiteral("ORVEX"));
    // Hints are keyed by the result column's name, which for an unnamed item is its text in upper
    // case. The whole hash is compared, so a hint too many fails as well.
    EXPECT_EQ(translate("select to_char(a, '09') x, count(*) from t").result.typeHints,
              (QHash<QString, db::FieldType>{{"X", db::FieldType::String}, {"COUNT(*)", db::FieldType::Integer}}));
}

// Dates are stored as text: arithmetic on them would compute on the text, so it must be refused
// wherever an operand is a DATE, and only there.
TEST_F(TranslatorTest, DateArithmeticIsRefusedNeverComputedOnText) {
    struct Case {
        const char* oracle;
        bool refused;
    };
    // The refused rows bring a DATE in by each route the translator must follow: a bare column, an
    // alias, the right operand, a column passed up from a subquery, and the result of to_date. The
    // accepted rows keep arithmetic on numbers working beside a DATE column in the same statement,
    // through nvl, with a leading minus and next to an outer join.
    const Case cases[] = {
        {"select data - 30 from orvex.clausula_in", true},
        {"select c.data + 1 from orvex.clausula_in c", true},
        {"select 1 + c.data from orvex.clausula_in c where c.chave = 1", true},
        {"select c.data - d.data from orvex.clausula_in c, orvex.clausula_in d", true},
        {"select * from orvex.clausula_in where data > to_date('01/01/2026', 'DD/MM/YYYY') - 30", true},
        {"select x.data - 1 from (select data from orvex.clausula_in) x", true},
        {"update orvex.clausula_in set numero = numero + 1 where data = :d", false},
        {"select c.numero - 1, chave + numero, -numero from orvex.clausula_in c", false},
        {"select nvl(c.numero, 0) - nvl(c.chave, 0) from orvex.clausula_in c", false},
        {"select * from orvex.clausula_in c, orvex.orvex_session s where c.chave(+) = s.n_value and s.n_value - 1 = 0",
         false},
    };
    for (const Case& c : cases) {
        const QString error = errorOf(c.oracle);
        // The whole message is compared, because ORA-03001 alone is shared with other refusals and
        // would not show that date arithmetic was the reason.
        if (c.refused)
            EXPECT_EQ(error, QStringLiteral("ORA-03001: unimplemented feature: date arithmetic")) << c.oracle;
        else
            EXPECT_EQ(error, QString()) << c.oracle;
    }
}
