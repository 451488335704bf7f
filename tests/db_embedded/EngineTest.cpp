/*
 * Runs SQL and PL/SQL blocks written for Oracle through the embedded engine and checks values,
 * column names, column types and error texts against what Oracle would give. A test opens sessions
 * through the fixture, sends statements through run, rows, scalar or a prepared statement, and
 * compares failures as the text errorOf returns. Tables that a test adds itself are created
 * through DatabaseAdmin as the owner, apart from the sessions that use them. Session state matters
 * throughout: the current company, the enabled role, private tables and temporary rows belong to
 * one connection, so the order of calls on it is part of the check.
 */
#include "EngineFixture.h"

#include <ctime>

#include <QDateTime>
#include <QScopeGuard>
#include <utility>
#include <vector>

using enginetest::EngineTest;

// The company set by the block must survive into later statements of the same session: the
// function call below reads it back, and the permission filter in the company query runs after it.
TEST_F(EngineTest, HostStatementsRunUnchangedWithOracleNamesAndTypes) {
    auto c = session();
    run(*c, QStringLiteral("BEGIN ORVEX.PKG_ORVEX.SET_EMPRESA(:empresa); END;"), {1.0});

    // Get_Empresa is called without parentheses, and EMPRESA is an alias without AS. The package
    // state was bound as 1.0 and has to come back as the whole number 1.
    auto s = c->prepare(QStringLiteral("select ORVEX.PKG_ORVEX.Get_Empresa EMPRESA from dual"));
    s->execute();
    ASSERT_TRUE(s->next());
    EXPECT_EQ(s->column(0).name, QStringLiteral("EMPRESA"));
    EXPECT_EQ(s->value(0).toLongLong(), 1);

    // The table holds three companies and the permission function lets two through. The mask '09'
    // keeps a blank for the sign, so code 1 becomes ' 01' and the text starts with '( 01) '.
    // Company 3 has no name, which leaves just '( 03) '.
    const auto companies =
        rows(*c, QStringLiteral("select /*PRG# 351*/ codigo_empresa,\n"
                                "       '('||to_char(codigo_empresa,'09')||') '||razao_social razao_social\n"
                                "from orvex_fis.empresa\n"
                                "where ORVEX.PERMISSAO_EMPRESA(EMPRESA.CODIGO_EMPRESA)=1\n"
                                "order by empresa.razao_social"));
    // A fatal check, because the two lines after it index the list and would read past its end if
    // fewer rows came back.
    ASSERT_EQ(companies.size(), 2);
    // Oracle's || ignores a NULL operand; NULL sorts last.
    EXPECT_EQ(companies[0], (QVariantList{1LL, QStringLiteral("( 01) Frigorífico Sul")}));
    EXPECT_EQ(companies[1], (QVariantList{3LL, QStringLiteral("( 03) ")}));

    // USER must give the session's login name, while the quoted alias of the same spelling must
    // stay an ordinary column title.
    auto user = c->prepare(QStringLiteral("select user \"USER\" from dual"));
    user->execute();
    ASSERT_TRUE(user->next());
    EXPECT_EQ(user->column(0).name, QStringLiteral("USER"));
    EXPECT_EQ(user->value(0).toString(), QStringLiteral("APP"));

    // A quoted alias keeps its mixed case, so the title is 'Data' and not 'DATA'. SYSDATE has to
    // be typed as a date with time, not as text.
    auto clock = c->prepare(QStringLiteral("SELECT SYSDATE \"Data\" FROM DUAL"));
    clock->execute();
    ASSERT_TRUE(clock->next());
    EXPECT_EQ(clock->column(0).name, QStringLiteral("Data"));
    EXPECT_EQ(clock->column(0).type, db::FieldType::DateTime);
    // The engine and the test read the clock at different moments, so up to two seconds of
    // difference in either direction is accepted.
    EXPECT_LE(std::abs(clock->value(0).toDateTime().secsTo(QDateTime::currentDateTime())), 2);

    EXPECT_EQ(scalar(*c, QStringLiteral("select orvex.pkg_erro.mensagem_erro(:1) mensagem from dual"),
                     {QStringLiteral("ORA-1")})
                  .toString(),
              QStringLiteral("Mensagem de APP: ORA-1"));
}

// Covers the ways a column gets its title: a bare column in upper case, a quoted alias as written,
// an unquoted alias in upper case, and an expression without alias as its own text.
TEST_F(EngineTest, ColumnsAreNamedAndTypedAsOracleDoes) {
    auto c = session();
    auto s = c->prepare(
        QStringLiteral("select codigo_empresa, razao_social \"Razão\", nvl(codigo_empresa, 0), count(*) over () n,"
                       " to_char(codigo_empresa) txt, to_date('31/01/2026', 'DD/MM/YYYY') d, codigo_empresa / 2 half"
                       " from orvex_fis.empresa where codigo_empresa = 1"));
    s->execute();
    ASSERT_TRUE(s->next());
    // The third title comes from nvl(codigo_empresa, 0): upper case with the blank after the comma
    // removed. The list follows the select list, so a new column there needs its title at the same
    // position here.
    const QStringList names = {"CODIGO_EMPRESA", "Razão", "NVL(CODIGO_EMPRESA,0)", "N", "TXT", "D", "HALF"};
    for (int i = 0; i < names.size(); ++i)
        EXPECT_EQ(s->column(i).name, names[i]);
    EXPECT_EQ(s->column(0).type, db::FieldType::Integer);
    EXPECT_EQ(s->column(1).type, db::FieldType::String);
    EXPECT_EQ(s->column(4).type, db::FieldType::String);
    // to_date with no time part still yields a date with time, set to midnight.
    EXPECT_EQ(s->column(5).type, db::FieldType::DateTime);
    EXPECT_EQ(s->value(5).toDateTime(), QDateTime(QDate(2026, 1, 31), QTime(0, 0)));
    // Dividing the whole number 1 by 2 must give 0.5 in a Float column; integer division would
    // give 0.
    EXPECT_EQ(s->column(6).type, db::FieldType::Float);
    EXPECT_DOUBLE_EQ(s->value(6).toDouble(), 0.5);
    EXPECT_FALSE(s->next());
}

// A computed NUMBER whose first value is a whole number must not round the reals after it.
TEST_F(EngineTest, ComputedNumbersKeepTheirFractionsWhateverTheFirstRowHolds) {
    // The table is created by the owner before the session opens, so the inserts below find it.
    db::embedded::DatabaseAdmin(path, QStringLiteral("ORVEX"), enginetest::ownerPassword)
        .runStatements({QStringLiteral("create table orvex_pcp.peso (grupo number(10), peso number)")});
    auto c = session();
    // Group 1 starts with a plain zero, group 2 holds the fractions and group 3 holds just a NULL.
    // Ordered by group, the first row is therefore whole in every computed column, which is the
    // case that could fix a wrong type.
    for (const auto& [grupo, peso] :
         std::vector<std::pair<double, QVariant>>{{1, 0.0}, {2, 19.555}, {2, 0.25}, {3, QVariant()}, {4, 7.0}})
        run(*c, QStringLiteral("insert into orvex_pcp.peso values (:g, :p)"), {grupo, peso});
    auto s = c->prepare(
        QStringLiteral("select grupo, nvl(sum(peso),0) total, nvl(max(peso),0) - 0 diferenca, max(peso) maior"
                       " from orvex_pcp.peso group by grupo order by grupo"));
    s->execute();
    // Each entry holds total, diferenca and maior for one group. Group 2 sums 19.555 and 0.25 to
    // 19.805 and has 19.555 as its maximum. The -1 for group 3 marks an expected NULL, which works
    // because no weight in the data is negative.
    const std::vector<std::vector<double>> expected = {{0, 0, 0}, {19.805, 19.555, 19.555}, {0, 0, -1}, {7, 7, 7}};
    // The types are read before the first next(), so they must be known after execute() alone and
    // cannot depend on a fetched value.
    for (int col = 1; col <= 3; ++col)
        EXPECT_EQ(s->column(col).type, db::FieldType::Float) << col;
    for (const auto& row : expected) {
        ASSERT_TRUE(s->next());
        EXPECT_DOUBLE_EQ(s->value(1).toDouble(), row[0]);
        EXPECT_DOUBLE_EQ(s->value(2).toDouble(), row[1]);
        if (row[2] < 0)
            EXPECT_TRUE(s->value(3).isNull());
        else
            EXPECT_DOUBLE_EQ(s->value(3).toDouble(), row[2]);
    }
    EXPECT_FALSE(s->next());
}

// Each case is a single value selected from dual, so a new function or comparison can be covered
// by adding one line to the table.
TEST_F(EngineTest, OracleFunctionsAndComparisonsKeepOracleMeaning) {
    auto c = session();
    struct Case {
        const char* sql;
        QVariant expected;
    };
    // The expected values encode Oracle's rules: LIKE respects case, so 'Abc' does not match 'a%';
    // an empty string is NULL; 1.5 joined to text takes the session's decimal comma. 5 February is
    // day 31 + 5 = 36, and fm strips the padding from the day name. The last case puts a bind
    // name, a comment mark, an outer join mark and sysdate inside a literal, where none of them
    // may be interpreted.
    const Case cases[] = {
        {"select to_char(5,'09') from dual", QStringLiteral(" 05")},
        {"select upper('ção') from dual", QStringLiteral("ÇÃO")},
        {"select lower('ÁGUA') from dual", QStringLiteral("água")},
        {"select count(*) from dual where 'Abc' like 'a%'", 0LL},
        {"select count(*) from dual where 'Abc' like 'A_c'", 1LL},
        {"select count(*) from dual where '' is null", 1LL},
        {"select nvl('', 'vazio') from dual", QStringLiteral("vazio")},
        {"select decode(2, 1, 'um', 2, 'dois', 'outro') from dual", QStringLiteral("dois")},
        {"select to_char(to_date('05/02/2026 14:30:00', 'DD/MM/YYYY HH24:MI:SS'), 'YYYY-MM-DD HH24:MI') from dual",
         QStringLiteral("2026-02-05 14:30")},
        {"select to_char(to_date('05/02/2026', 'DD/MM/YYYY'), 'fmDay DDD') from dual", QStringLiteral("Thursday 36")},
        {"select 'a' || 1.5 from dual", QStringLiteral("a1,5")},
        {"select 'd=' || to_date('31/01/2026', 'DD/MM/YYYY') from dual", QStringLiteral("d=31/01/2026")},
        {"select 7 / 2 from dual", 3.5},
        {"select count(*) from dual where ':x -- (+) sysdate' = ':x -- (+) sysdate'", 1LL},
    };
    for (const Case& k : cases)
        EXPECT_EQ(scalar(*c, QString::fromUtf8(k.sql)), k.expected) << k.sql;
}

// The engine's own date functions keep a DATE's wall clock where the workstation's zone skips
// midnight: a truncation to the day's start, and a date converted to text implicitly.
TEST_F(EngineTest, DateFunctionsKeepTheWallClockWhereTheZoneSkipsMidnight) {
    const QByteArray previousZone = qgetenv("TZ");
    qputenv("TZ", "America/Sao_Paulo");
    // The C library takes over a changed TZ through tzset, so this runs before the session is
    // opened and a date function is called.
    tzset();
    const auto restoreZone = qScopeGuard([&] {
        qputenv("TZ", previousZone);
        tzset();
    });
    auto c = session();
    // On this day the zone's clocks go from 23:59:59 straight to 01:00. A date passed through
    // local time could come back as 01:00 or as the day before, while the expected texts keep
    // 00:00 and the 4th.
    const char* const cases[][2] = {
        {"select to_char(trunc(to_date('04/11/2018 10:00', 'DD/MM/YYYY HH24:MI')), 'DD/MM/YYYY HH24:MI') from dual",
         "04/11/2018 00:00"},
        {"select 'd=' || to_date('04/11/2018', 'DD/MM/YYYY') from dual", "d=04/11/2018"},
    };
    for (const auto& k : cases)
        EXPECT_EQ(scalar(*c, QString::fromUtf8(k[0])), QString::fromUtf8(k[1])) << k[0];
}

// One row gets its empty text through a bind and the other through the literal ''. A count of 2
// shows that both paths store NULL.
TEST_F(EngineTest, EmptyStringIsNullWhenBoundOrStored) {
    auto c = session();
    run(*c, QStringLiteral("INSERT INTO ORVEX.CLAUSULA_IN ( CHAVE , CARACTER ) VALUES ( :CHAVE , :DADOS )"),
        {7, QString()});
    run(*c, QStringLiteral("INSERT INTO ORVEX.CLAUSULA_IN ( CHAVE , CARACTER ) VALUES ( 7 , '' )"));
    EXPECT_EQ(scalar(*c, QStringLiteral("select count(*) from orvex.clausula_in where chave = 7 and caracter is null")),
              QVariant(2LL));
}

// The target column decides how bound text is read: the same :DADOS placeholder is parsed as a
// number with a decimal comma for NUMERO and as a day-first date for DATA.
TEST_F(EngineTest, TextBoundIntoNumberAndDateColumnsUsesNationalSettings) {
    auto c = session();
    const QString insert =
        QStringLiteral("INSERT INTO ORVEX.CLAUSULA_IN ( CHAVE , \nNUMERO ) \nVALUES ( :CHAVE , :DADOS )");
    const QString insertDate =
        QStringLiteral("INSERT INTO ORVEX.CLAUSULA_IN ( CHAVE , \nDATA )\nVALUES ( :CHAVE , :DADOS )");
    run(*c, insert, {1, QStringLiteral("12,5")});
    run(*c, insert, {1, QStringLiteral("1001")});
    run(*c, insertDate, {2, QStringLiteral("31/01/2026")});
    // Text may carry a time after the date. Without one the value is midnight, and a QDateTime is
    // stored with the time it holds.
    run(*c, insertDate, {2, QStringLiteral("31/01/2026 10:20:30")});
    run(*c, insertDate, {2, QDateTime(QDate(2026, 2, 1), QTime(8, 0))});
    EXPECT_EQ(rows(*c, QStringLiteral("select numero from orvex.clausula_in where chave = 1 order by numero")),
              (QList<QVariantList>{{12.5}, {1001.0}}));
    EXPECT_EQ(rows(*c, QStringLiteral("select data from orvex.clausula_in where chave = 2 order by data")),
              (QList<QVariantList>{{QDateTime(QDate(2026, 1, 31), QTime(0, 0))},
                                   {QDateTime(QDate(2026, 1, 31), QTime(10, 20, 30))},
                                   {QDateTime(QDate(2026, 2, 1), QTime(8, 0))}}));

    struct Bad {
        QString sql;
        QString value;
        const char* error;
    };
    // '12.5' fails because the point is not the session's decimal separator. 31/02/2026 has the
    // right shape but a day outside its month, and 'x' has a letter where a digit is due, so the
    // two dates give different codes.
    const Bad bad[] = {{insert, QStringLiteral("12.5"), "ORA-01722"},
                       {insert, QStringLiteral("abc"), "ORA-01722"},
                       {insertDate, QStringLiteral("31/02/2026"), "ORA-01847"},
                       {insertDate, QStringLiteral("x"), "ORA-01858"}};
    for (const Bad& b : bad)
        EXPECT_TRUE(errorOf([&] {
                        run(*c, b.sql, {3, b.value});
                    }).startsWith(QLatin1String(b.error)))
            << b.value.toStdString();
    // The bad values were bound with key 3, which no other insert here uses, so a count of 0
    // proves that no failed insert left a row.
    EXPECT_EQ(scalar(*c, QStringLiteral("select count(*) from orvex.clausula_in where chave = 3")), QVariant(0LL));
}

// The statements of a block succeed or fail together. The last one raises the error, so by then
// the insert and the delete have already run and must be undone.
TEST_F(EngineTest, FailingBlockLeavesNothingBehind) {
    auto c = session();
    run(*c, QStringLiteral("BEGIN ORVEX.PKG_ORVEX.SET_EMPRESA(1); END;"));
    const QString block = QStringLiteral("BEGIN\n  INSERT INTO ORVEX.CLAUSULA_IN (CHAVE, NUMERO) VALUES (:k, 1);\n"
                                         "  DELETE orvex_fis.empresa WHERE codigo_empresa = 3;\n"
                                         "  ORVEX.PKG_ORVEX.SET_EMPRESA(:empresa);\nEND;");
    // The binds are taken in order of appearance, :k = 9 and :empresa = 0. Company 0 is refused
    // and the error's own text is passed on.
    EXPECT_EQ(errorOf([&] { run(*c, block, {9, 0}); }), QStringLiteral("ORA-20001: Empresa inválida"));
    EXPECT_EQ(scalar(*c, QStringLiteral("select count(*) from orvex.clausula_in where chave = 9")), QVariant(0LL));
    EXPECT_EQ(scalar(*c, QStringLiteral("select count(*) from orvex_fis.empresa")), QVariant(3LL));

    // With a valid company the same block goes through. The insert and the delete touch one row
    // each, which matches the 2 returned.
    EXPECT_EQ(run(*c, block, {9, 2}), 2);
    EXPECT_EQ(scalar(*c, QStringLiteral("select count(*) from orvex.clausula_in where chave = 9")), QVariant(1LL));
    EXPECT_EQ(scalar(*c, QStringLiteral("select ORVEX.PKG_ORVEX.Get_Empresa from dual")), QVariant(2LL));
}

// Both sessions insert into the same table name, but each sees just its own row, because the
// tables of this schema are kept per session.
TEST_F(EngineTest, PrivateSchemaBelongsToEachSession) {
    auto first = session();
    auto second = session();
    run(*first,
        QStringLiteral("insert into orvex.orvex_session (name, n_value, c_value) values ('*BDE*USER NAME', 1, 'X')"));
    run(*second,
        QStringLiteral("insert into orvex.orvex_session (name, n_value, c_value) values ('*bde*other', 1, 'Y')"));
    EXPECT_EQ(
        rows(*first, QStringLiteral("select * from orvex.orvex_session where name like '*BDE*%' order by n_value")),
        (QList<QVariantList>{{QStringLiteral("*BDE*USER NAME"), 1.0, QStringLiteral("X")}}));
    // Nothing is deleted for two reasons: the other session's matching row is not visible here,
    // and this session's '*bde*other' differs from the pattern in case. The asterisks are plain
    // characters to LIKE.
    EXPECT_EQ(run(*second, QStringLiteral("delete orvex.orvex_session where name like '*BDE*%'")), 0);
    EXPECT_EQ(scalar(*second, QStringLiteral("select count(*) from orvex.orvex_session")), QVariant(1LL));
}

TEST_F(EngineTest, GlobalTemporaryTableRowsBelongToEachSession) {
    auto early = session(); // connected before the table was defined
    db::embedded::DatabaseAdmin owner(path, QStringLiteral("ORVEX"), enginetest::ownerPassword);
    owner.runStatements(
        {QStringLiteral("create global temporary table orvex_fis.pendencia (chave number(10), texto varchar2(100))"
                        " on commit preserve rows")});
    auto first = session();
    run(*first, QStringLiteral("insert into orvex_fis.pendencia values (1, 'um')"));
    // The key is bound as text into a number column and must be stored as the number 2; the delete
    // further down compares it with the literal '2'.
    run(*early, QStringLiteral("insert into orvex_fis.pendencia (chave, texto) values (:c, :t)"),
        {QStringLiteral("2"), QStringLiteral("dois")});
    run(*early, QStringLiteral("insert into orvex_fis.pendencia (chave, texto) values (3, 'três')"));
    // The table appears twice, once with an alias and once under its qualified name, and both must
    // resolve to this session's rows. One row joined with itself gives one; with the other
    // session's two rows included it would be nine.
    EXPECT_EQ(
        rows(*first, QStringLiteral(
                         "select p.chave, orvex_fis.pendencia.texto from orvex_fis.pendencia p, orvex_fis.pendencia")),
        (QList<QVariantList>{{1LL, QStringLiteral("um")}}));
    EXPECT_EQ(run(*early, QStringLiteral("delete orvex_fis.pendencia where chave = '2'")), 1);
    // A delete without WHERE removes this session's single row and leaves key 3 of the other
    // session in place, as the next check shows.
    EXPECT_EQ(run(*first, QStringLiteral("delete orvex_fis.pendencia")), 1);
    EXPECT_EQ(rows(*early, QStringLiteral("select chave from orvex_fis.pendencia")), (QList<QVariantList>{{3LL}}));
    first.reset();
    // The new session starts empty even though the early one is still connected and holds a row.
    EXPECT_EQ(scalar(*session(), QStringLiteral("select count(*) from orvex_fis.pendencia")), QVariant(0LL));

    // Without the role the temporary table is reported as missing, just like an ordinary table.
    EXPECT_EQ(errorOf([&] { rows(*session(false), QStringLiteral("select * from orvex_fis.pendencia")); }),
              QStringLiteral("ORA-00942: table or view does not exist"));
    // Definitions would reach only one session's copy; the copies of all schemas share one namespace.
    struct Case {
        const char* sql;
        const char* error;
    };
    const Case refused[] = {
        {"drop table orvex_fis.pendencia", "ORA-03001"},
        {"create index orvex_fis.ix_pendencia on orvex_fis.pendencia (chave)", "ORA-03001"},
        {"create global temporary table orvex_ven.pendencia (a number) on commit preserve rows", "ORA-00955"},
        {"create global temporary table orvex_ven.avulsa (a number) on commit delete rows", "ORA-03001"},
        {"create global temporary table avulsa (a number) on commit preserve rows", "ORA-03001"},
    };
    // A refused statement is run again only to build the failure message. If one were wrongly
    // accepted, that second run could show a different error, such as a name already in use.
    for (const Case& k : refused)
        EXPECT_TRUE(
            errorOf([&] { owner.runStatements({QString::fromUtf8(k.sql)}); }).startsWith(QLatin1String(k.error)))
            << k.sql << " -> " << errorOf([&] { owner.runStatements({QString::fromUtf8(k.sql)}); }).toStdString();
}

// Follows one session from no role, through a wrong role password, to the enabled role, so the
// order of the steps matters.
TEST_F(EngineTest, LogonRolesAndPrivilegesFailInOracleForm) {
    EXPECT_EQ(
        errorOf([&] { db::embedded::EmbeddedConnection::open(path, QStringLiteral("APP"), QStringLiteral("wrong")); }),
        QStringLiteral("ORA-01017: invalid username/password; logon denied"));
    auto c = session(false);
    EXPECT_EQ(errorOf([&] { run(*c, QStringLiteral("SET ROLE ORVEX_USER IDENTIFIED BY nope")); }),
              QStringLiteral("ORA-01979: missing or invalid password for role 'ORVEX_USER'"));
    // A table the session may not read is reported as not existing, which does not reveal that it
    // is there.
    EXPECT_EQ(errorOf([&] { rows(*c, QStringLiteral("select * from orvex_fis.empresa")); }),
              QStringLiteral("ORA-00942: table or view does not exist"));
    EXPECT_EQ(errorOf([&] { rows(*c, QStringLiteral("select * from \"ORA$USERS\"")); }),
              QStringLiteral("ORA-00942: table or view does not exist"));
    run(*c, QStringLiteral("SET ROLE ORVEX_USER IDENTIFIED BY ") + enginetest::rolePassword);
    EXPECT_EQ(scalar(*c, QStringLiteral("select count(*) from orvex_fis.empresa")), QVariant(3LL));
    // The role gives read access but no right to create tables, and here the answer is a lack of
    // privileges instead of a missing table.
    EXPECT_EQ(errorOf([&] { run(*c, QStringLiteral("create table orvex_fis.x (a number)")); }),
              QStringLiteral("ORA-01031: insufficient privileges"));
    // The owner needs no role.
    auto owner = db::embedded::EmbeddedConnection::open(path, QStringLiteral("orvex"), enginetest::ownerPassword);
    // The owner logged on with its name in lower case, so user names are matched without regard to
    // case.
    EXPECT_EQ(scalar(*owner, QStringLiteral("select count(*) from orvex_fis.empresa")), QVariant(3LL));
}

TEST_F(EngineTest, ErrorsAndUnsupportedConstructsAreReportedClearly) {
    auto c = session();
    struct Case {
        const char* sql;
        const char* error;
    };
    // Expected texts are prefixes: some cases fix the whole message, others just the code. A
    // quoted name keeps its case and quotes in the message. ORA-03001 marks Oracle features the
    // engine refuses rather than answers wrongly.
    const Case cases[] = {
        {"select * from orvex_fis.nada", "ORA-00942: table or view does not exist"},
        {"select \"nada\" from dual", "ORA-00904: \"nada\": invalid identifier"},
        {"select to_number('1x') from dual", "ORA-01722: invalid number"},
        {"insert into orvex_fis.empresa (codigo_empresa) values (1)", "ORA-00001: unique constraint"},
        {"select rownum from dual", "ORA-03001: unimplemented feature: ROWNUM"},
        {"select level from dual connect by level < 3", "ORA-03001"},
        {"BEGIN IF 1 = 1 THEN NULL; END IF; END;", "ORA-03001"},
        {"BEGIN ORVEX.NAO_EXISTE; END;", "ORA-06550"},
        {"pragma table_info('x')", "ORA-00900: invalid SQL statement"},
        {"select 1 from dual; select 2 from dual", "ORA-00933"},
    };
    for (const Case& k : cases)
        EXPECT_TRUE(errorOf([&] { rows(*c, QString::fromUtf8(k.sql)); }).startsWith(QString::fromUtf8(k.error)))
            << k.sql << " -> " << errorOf([&] { rows(*c, QString::fromUtf8(k.sql)); }).toStdString();
}
