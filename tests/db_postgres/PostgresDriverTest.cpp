// The driver against a real server: sessions kept apart, lazy fetch, several open queries, errors
// in Oracle's form, and the faults a server brings.
#include "BalanceQueryFixture.h"
#include "ExpectError.h"
#include "ScratchServerDatabase.h"

#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/Driver.h"
#include "db/Query.h"
#include "db/StatementProgress.h"
#include "db/WorkUnit.h"
#include "db/postgres/PostgresDriver.h"

#include <QElapsedTimer>

#include <malloc.h>

#if defined(__SANITIZE_ADDRESS__)
extern "C" size_t __sanitizer_get_current_allocated_bytes(); // AddressSanitizer's allocator interface
#endif

#include <libpq-fe.h>

#include <algorithm>
#include <functional>
#include <thread>

#include <gtest/gtest.h>

using testing_db::expectError;
using testing_db::ScratchServerDatabase;

namespace {

QMap<QString, QString> paramsOf(const QStringList& lines) {
    QMap<QString, QString> params;
    for (const QString& line : lines)
        params.insert(line.section(QLatin1Char('='), 0, 0), line.section(QLatin1Char('='), 1));
    return params;
}

class PostgresDriverTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!ScratchServerDatabase::available())
            GTEST_SKIP() << "R207_TEST_PG is not set";
        db::postgres::installDriver();
        server = std::make_unique<ScratchServerDatabase>();
        // The host's layout in small: an owner schema, a package schema with its state in session
        // settings, and a staging table every session holds its own copy of.
        server->exec(
            QStringLiteral("CREATE SCHEMA orvex; CREATE SCHEMA \"orvex$pkg_orvex\"; CREATE SCHEMA orvex_meta;"
                           "CREATE TABLE orvex_meta.session_tables (schema_name text, table_name text);"
                           "INSERT INTO orvex_meta.session_tables VALUES ('ORVEX', 'CLAUSULA_IN');"
                           "CREATE TABLE orvex.clausula_in (chave numeric(10), numero numeric, data timestamp(0), "
                           "caracter varchar(100));"
                           "CREATE TABLE orvex.produto (codigo numeric(10) PRIMARY KEY, nome varchar(5) NOT NULL);"
                           "INSERT INTO orvex.produto VALUES (1, 'Peito'), (2, 'Asa');"
                           "CREATE FUNCTION \"orvex$pkg_orvex\".set_empresa(e numeric) RETURNS void LANGUAGE sql AS "
                           "$$ SELECT set_config('orvex$pkg_orvex.empresa', e::text, false) $$;"
                           "CREATE FUNCTION \"orvex$pkg_orvex\".get_empresa() RETURNS numeric LANGUAGE sql AS "
                           "$$ SELECT current_setting('orvex$pkg_orvex.empresa', true)::numeric $$;"
                           "CREATE FUNCTION orvex.falha() RETURNS numeric LANGUAGE plpgsql AS "
                           "$$ BEGIN RAISE EXCEPTION 'ORA-20001: Empresa sem permissão'; END $$;"));
    }

    std::unique_ptr<db::DriverConnection> connect() const {
        return db::createDriver(QStringLiteral("ORACLE"))->connect(paramsOf(server->params()));
    }

    static QVariant single(db::DriverConnection& c, const QString& sql, const QVariantList& values = {}) {
        auto s = c.prepare(sql);
        for (int i = 0; i < values.size(); ++i)
            s->bind(i, values[i]);
        s->execute();
        return s->next() ? s->value(0) : QVariant();
    }

    static void run(db::DriverConnection& c, const QString& sql, const QVariantList& values = {}) {
        auto s = c.prepare(sql);
        for (int i = 0; i < values.size(); ++i)
            s->bind(i, values[i]);
        s->execute();
    }

    std::unique_ptr<ScratchServerDatabase> server;
};

// Bytes the process holds on its heap now (freed memory that a sanitizer keeps aside does not count).
size_t liveHeapBytes() {
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

} // namespace

TEST_F(PostgresDriverTest, EachSessionKeepsItsOwnStagedRowsAndPackageState) {
    auto a = connect();
    auto b = connect();
    run(*a, QStringLiteral("BEGIN ORVEX.PKG_ORVEX.SET_EMPRESA(:e); END;"), {1});
    run(*b, QStringLiteral("BEGIN ORVEX.PKG_ORVEX.SET_EMPRESA(:e); END;"), {2});
    run(*a, QStringLiteral("insert into orvex.clausula_in (chave, numero) values (1, :n)"), {QStringLiteral("1015")});
    run(*b, QStringLiteral("insert into orvex.clausula_in (chave, numero) values (1, :n)"), {QStringLiteral("1020")});
    run(*b, QStringLiteral("insert into orvex.clausula_in (chave, numero) values (1, :n)"), {QStringLiteral("1,5")});
    run(*a, QStringLiteral("commit"));
    run(*b, QStringLiteral("commit"));
    EXPECT_EQ(single(*a, QStringLiteral("select ORVEX.PKG_ORVEX.Get_Empresa from dual")).toLongLong(), 1);
    EXPECT_EQ(single(*b, QStringLiteral("select ORVEX.PKG_ORVEX.Get_Empresa from dual")).toLongLong(), 2);
    EXPECT_EQ(single(*a, QStringLiteral("select sum(numero) from orvex.clausula_in where chave = 1")).toDouble(), 1015);
    EXPECT_EQ(single(*b, QStringLiteral("select sum(numero) from orvex.clausula_in where chave = 1")).toDouble(),
              1021.5);
}

TEST_F(PostgresDriverTest, SeveralQueriesStayOpenAndAMillionRowWalkHoldsOneBatch) {
    server->exec(
        QStringLiteral("CREATE TABLE orvex.serie AS SELECT g::numeric(10) AS n FROM generate_series(1, 1000000) g"));
    auto c = connect();
    auto walk = c->prepare(QStringLiteral("select n from orvex.serie order by n"));
    auto names = c->prepare(QStringLiteral("select nome from orvex.produto where codigo = :c"));
    const size_t before = liveHeapBytes();
    walk->execute();
    qint64 count = 0, sum = 0;
    size_t peak = 0;
    while (walk->next()) {
        ++count;
        sum += walk->value(0).toLongLong();
        if (count % 50000 == 0)
            peak = std::max(peak, liveHeapBytes());
        if (count % 250000 == 0) {
            // Another query in between, on the same session, leaves the walk where it was.
            names->bind(0, 2);
            names->execute();
            ASSERT_TRUE(names->next());
            EXPECT_EQ(names->value(0).toString(), QStringLiteral("Asa"));
        }
    }
    EXPECT_EQ(count, 1000000);
    EXPECT_EQ(sum, 500000500000LL);
    // The whole result would take some 40 MB; one batch takes a few hundred KB.
    EXPECT_LT(peak, before + 4 * 1024 * 1024) << "the walk holds more than one batch of rows";
    EXPECT_EQ(walk->column(0).type, db::FieldType::Integer);
    EXPECT_EQ(walk->column(0).name, QStringLiteral("N"));

    // A print reads large batches from the first one on: every row still comes once, across the
    // batches' edges, with its columns described.
    auto print = c->prepare(QStringLiteral("select n from orvex.serie where n <= 4500 order by n"));
    print->readsEveryRow();
    print->execute();
    EXPECT_EQ(print->column(0).name, QStringLiteral("N"));
    qint64 expected = 0;
    while (print->next())
        ASSERT_EQ(print->value(0).toLongLong(), ++expected);
    EXPECT_EQ(expected, 4500);
}

TEST_F(PostgresDriverTest, ServerErrorsArriveInOraclesForm) {
    auto c = connect();
    struct Case {
        const char* sql;
        const char* message;
    };
    const Case cases[] = {
        {"select * from orvex.nada", "ORA-00942: table or view does not exist"},
        {"select nada from orvex.produto", "ORA-00904: \"NADA\": invalid identifier"},
        {"select to_number('x1') from dual", "ORA-01722: invalid number"},
        {"insert into orvex.produto (codigo) values (3)", "ORA-01400: cannot insert NULL into (NOME)"},
        {"select 1 / 0 from dual", "ORA-01476: divisor is equal to zero"},
        {"insert into orvex.produto values (4, 'Coxinha')", "ORA-12899: value too large for column"},
        {"insert into orvex.produto values (1, 'Pe')", "ORA-00001: unique constraint (PRODUTO_PKEY) violated"},
        {"select orvex.falha() from dual", "ORA-20001: Empresa sem permissão"},
    };
    for (const Case& k : cases)
        expectError([&] { single(*c, QString::fromUtf8(k.sql)); }, QString::fromUtf8(k.message));
    // A failed statement undoes only itself: the session goes on in the same transaction.
    run(*c, QStringLiteral("insert into orvex.produto values (5, 'Coxa')"));
    expectError([&] { run(*c, QStringLiteral("insert into orvex.produto values (5, 'Coxa')")); },
                QStringLiteral("ORA-00001: unique constraint (PRODUTO_PKEY) violated"));
    run(*c, QStringLiteral("commit"));
    EXPECT_EQ(single(*c, QStringLiteral("select count(*) from orvex.produto")).toLongLong(), 3);
}

// A statement is translated with the columns of the tables it names; one tried before its table
// existed is translated again once a definition has made the table.
TEST_F(PostgresDriverTest, ADefinitionRenewsTheTranslationsOfItsSession) {
    auto c = connect();
    const QString count = QStringLiteral("select count(*) from orvex.lote where serie = 2");
    expectError([&] { single(*c, count); }, QStringLiteral("ORA-00942: table or view does not exist"));
    run(*c, QStringLiteral("create table orvex.lote (serie varchar2(5))"));
    run(*c, QStringLiteral("insert into orvex.lote values ('02')"));
    EXPECT_EQ(single(*c, count).toLongLong(), 1);
}

TEST_F(PostgresDriverTest, RefusedLoginsAndAnAbsentServerGiveTheirOracleErrors) {
    const auto failure = [](const QMap<QString, QString>& params) {
        try {
            db::createDriver(QStringLiteral("ORACLE"))->connect(params);
        } catch (const db::DatabaseError& error) {
            return error.message();
        }
        return QStringLiteral("no error");
    };
    QMap<QString, QString> params = paramsOf(server->params());
    params[QStringLiteral("PASSWORD")] = QStringLiteral("not-the-password");
    QString message = failure(params);
    EXPECT_TRUE(message.startsWith(QLatin1String("ORA-01017: invalid username/password; logon denied (")))
        << message.toStdString();
    EXPECT_FALSE(message.contains(QLatin1String("not-the-password")));
    params = paramsOf(server->params());
    params[QStringLiteral("SERVER NAME")] = QStringLiteral("host=127.0.0.1 port=1 connect_timeout=2 dbname=x");
    message = failure(params);
    EXPECT_TRUE(message.startsWith(QLatin1String("ORA-12541: TNS:no listener ("))) << message.toStdString();
}

TEST_F(PostgresDriverTest, ALostConnectionEndsTheWalkAndTheNextConnectionWorks) {
    server->exec(QStringLiteral("CREATE TABLE orvex.serie AS SELECT g AS n FROM generate_series(1, 100000) g"));
    auto c = connect();
    auto walk = c->prepare(QStringLiteral("select n from orvex.serie"));
    walk->execute();
    ASSERT_TRUE(walk->next());
    server->terminateSessions(); // as when the server restarts under a report
    expectError(
        [&] {
            while (walk->next()) {
            }
        },
        QStringLiteral("ORA-03113: end-of-file on communication channel"));
    expectError([&] { single(*c, QStringLiteral("select 1 from dual")); },
                QStringLiteral("ORA-03114: not connected to ORACLE"));
    auto again = connect();
    EXPECT_EQ(single(*again, QStringLiteral("select count(*) from orvex.serie")).toLongLong(), 100000);
}

TEST_F(PostgresDriverTest, ACancelledStatementAndALockHeldElsewhereGiveTheirOracleErrors) {
    auto c = connect();
    const int pid = single(*c, QStringLiteral("select pg_backend_pid() from dual")).toInt();
    std::thread canceller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        server->exec(QStringLiteral("SELECT pg_cancel_backend(%1)").arg(pid));
    });
    expectError([&] { single(*c, QStringLiteral("select pg_sleep(30) from dual")); },
                QStringLiteral("ORA-01013: user requested cancel of current operation"));
    canceller.join();
    EXPECT_EQ(single(*c, QStringLiteral("select count(*) from orvex.produto")).toLongLong(), 2);

    auto other = connect();
    run(*other, QStringLiteral("update orvex.produto set nome = 'Coxa' where codigo = 1"));
    expectError(
        [&] { single(*c, QStringLiteral("select nome from orvex.produto where codigo = 1 for update nowait")); },
        QStringLiteral("ORA-00054: resource busy and acquire with NOWAIT specified or timeout expired"));
}

// Given up through the progress handler, a statement stops on the server too and only it is undone:
// the session runs the next statement at once, in the same transaction. The same for a statement
// that changes rows, a query's opening and a later batch of a walk.
TEST_F(PostgresDriverTest, AStatementGivenUpStopsOnTheServerAndTheSessionGoesOnAtOnce) {
    server->exec(QStringLiteral("CREATE TABLE orvex.serie AS SELECT g AS n FROM generate_series(1, 300) g;"
                                "CREATE FUNCTION orvex.devagar(n numeric) RETURNS numeric LANGUAGE sql AS "
                                "$$ SELECT n FROM pg_sleep(CASE WHEN n > 150 THEN 30 ELSE 0 END) $$"));
    auto c = connect();
    auto watcher = connect();
    const QVariant pid = single(*c, QStringLiteral("select pg_backend_pid() from dual"));
    run(*c, QStringLiteral("insert into orvex.produto values (7, 'Pe')"));

    const QString statements[] = {
        QStringLiteral("update orvex.produto set nome = 'X' where orvex.devagar(codigo + 200) > 0"),
        QStringLiteral("select pg_sleep(30) from dual"),
        QStringLiteral("select orvex.devagar(n) from orvex.serie"),
    };
    for (const QString& sql : statements) {
        SCOPED_TRACE(sql.toStdString());
        auto statement = c->prepare(sql);
        QElapsedTimer since;
        since.start();
        const db::ProgressHandler previous = db::setProgressHandler([&] { return since.elapsed() < 300; });
        EXPECT_THROW(
            {
                statement->execute();
                while (statement->next()) {
                }
            },
            db::StatementCancelled);
        db::setProgressHandler(previous);
        EXPECT_LT(since.elapsed(), 2000);
        statement.reset();
        EXPECT_EQ(single(*watcher,
                         QStringLiteral("select count(*) from pg_stat_activity where pid = :p and state = 'active'"),
                         {pid})
                      .toLongLong(),
                  0);
        QElapsedTimer next;
        next.start();
        EXPECT_EQ(single(*c, QStringLiteral("select count(*) from orvex.produto")).toLongLong(), 3);
        EXPECT_LT(next.elapsed(), 500);
    }
    EXPECT_EQ(single(*c, QStringLiteral("select nome from orvex.produto where codigo = 1")).toString(),
              QStringLiteral("Peito"));
    run(*c, QStringLiteral("rollback"));
    EXPECT_EQ(single(*c, QStringLiteral("select count(*) from orvex.produto")).toLongLong(), 2);
}

// A print lays its pages out between rows already fetched: giving it up then ends the walk at the
// next row, leaves no cursor behind and the session goes on.
TEST_F(PostgresDriverTest, AWalkGivenUpBetweenRowsOfAFetchedBatchEndsThere) {
    server->exec(QStringLiteral("CREATE TABLE orvex.serie AS SELECT g AS n FROM generate_series(1, 300) g"));
    auto c = connect();
    auto walk = c->prepare(QStringLiteral("select n from orvex.serie order by n"));
    bool goOn = true;
    const db::ScopedProgressHandler handler([&] { return goOn; });
    walk->execute();
    int rows = 0;
    EXPECT_THROW(
        {
            while (walk->next()) {
                if (++rows == 10) {
                    goOn = false;
                    std::this_thread::sleep_for(2 * db::progressInterval);
                }
            }
        },
        db::StatementCancelled);
    EXPECT_EQ(rows, 10);
    goOn = true;
    // The pattern is put together on the server, so that this statement's own cursor does not match it.
    EXPECT_EQ(single(*c, QStringLiteral("select count(*) from pg_cursors "
                                        "where lower(statement) like '%' || 'orvex.' || 'serie order' || '%'"))
                  .toLongLong(),
              0);
}

// The report's statement, its tables made by the same Oracle definitions as on the embedded
// server, gives the same rows; a staged product list is the session's own.
TEST_F(PostgresDriverTest, TheBalanceQueryGivesTheEmbeddedServersRows) {
    server->exec(QStringLiteral("CREATE SCHEMA orvex_ven; CREATE SCHEMA orvex_pcp; CREATE SCHEMA orvex_mat;"));
    auto c = connect();
    for (const QString& statement : balance::schemaDdl)
        run(*c, statement);
    run(*c, QStringLiteral("commit"));
    QStringList columns;
    EXPECT_EQ(balance::rows(*c, balance::sectionsOff(balance::balanceQuery()), balance::baseValues(), &columns),
              balance::expectedRows());
    EXPECT_EQ(columns, balance::columns);

    QVariantMap values = balance::baseValues();
    values.insert(QStringLiteral("TIPO_DOC"), QStringLiteral("NF"));
    values.insert(QStringLiteral("NUMERO_DOC"), QStringLiteral("C1"));
    const auto both = balance::rows(*c, balance::balanceQuery(), values);
    ASSERT_EQ(both.size(), 1);
    EXPECT_EQ(both[0].value(0), QVariant(100LL));

    run(*c, QStringLiteral("INSERT INTO ORVEX.CLAUSULA_IN ( CHAVE , \nNUMERO ) \nVALUES ( :CHAVE , :DADOS )"),
        {1, QStringLiteral("200")});
    values = balance::baseValues();
    values.insert(QStringLiteral("FILTRA_PRODUTOS"), 1.0);
    const auto products = balance::rows(*c, balance::sectionsOff(balance::balanceQuery()), values);
    ASSERT_EQ(products.size(), 1);
    EXPECT_EQ(products[0].value(0), QVariant(200LL));
    auto other = connect();
    EXPECT_TRUE(balance::rows(*other, balance::sectionsOff(balance::balanceQuery()), values).isEmpty());
}

// As on Oracle, changes wait for COMMIT and ROLLBACK undoes them; a session that only read keeps
// no transaction open on the server while the workstation sits idle.
TEST_F(PostgresDriverTest, ChangesWaitForCommitAndAReadingSessionHoldsNoTransaction) {
    auto c = connect();
    auto watcher = connect();
    const QVariant pid = single(*c, QStringLiteral("select pg_backend_pid() from dual"));
    const QString stateOfC = QStringLiteral("select state from pg_stat_activity where pid = :p");
    const QString count = QStringLiteral("select count(*) from orvex.produto");
    // A reading transaction's COMMIT goes without waiting for its answer, so the server may show it
    // a moment later than the next statement of another session.
    const auto settlesIdle = [&] {
        QString state;
        for (int tries = 0; tries < 100 && state != QLatin1String("idle"); ++tries) {
            if (tries)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            state = single(*watcher, stateOfC, {pid}).toString();
        }
        return state;
    };
    EXPECT_EQ(settlesIdle(), QStringLiteral("idle"));

    run(*c, QStringLiteral("insert into orvex.produto values (7, 'Pe')"));
    EXPECT_EQ(single(*watcher, stateOfC, {pid}).toString(), QStringLiteral("idle in transaction"));
    EXPECT_EQ(single(*watcher, count).toLongLong(), 2);
    run(*c, QStringLiteral("rollback"));
    EXPECT_EQ(single(*c, count).toLongLong(), 2);

    run(*c, QStringLiteral("insert into orvex.produto values (7, 'Pe')"));
    run(*c, QStringLiteral("commit"));
    EXPECT_EQ(single(*watcher, count).toLongLong(), 3);
    EXPECT_EQ(settlesIdle(), QStringLiteral("idle"));
}

// The module's privileges come with its role, which needs its password; they outlive a rollback,
// as Oracle's roles do, and go with SET ROLE NONE.
TEST_F(PostgresDriverTest, TheModulesRoleNeedsItsPasswordAndOutlivesARollback) {
    server->exec(QStringLiteral(
        "DROP ROLE IF EXISTS r207_test_app; DROP ROLE IF EXISTS r207_test_role;"
        "CREATE ROLE r207_test_role NOLOGIN; GRANT USAGE ON SCHEMA orvex TO r207_test_role;"
        "GRANT SELECT ON orvex.produto TO r207_test_role; GRANT USAGE ON SCHEMA orvex_meta, orvex TO PUBLIC;"
        "GRANT SELECT ON orvex_meta.session_tables, orvex.clausula_in TO PUBLIC;"
        "CREATE FUNCTION orvex_meta.enable_role(r text, pw text) RETURNS void LANGUAGE plpgsql AS "
        "$$ BEGIN IF r <> 'R207_TEST_ROLE' OR pw <> 'R0le' THEN "
        "RAISE EXCEPTION 'ORA-01979: missing or invalid password for role ''%'' ', r; END IF; END $$;"
        "CREATE ROLE r207_test_app LOGIN NOINHERIT PASSWORD 'app-pw'; GRANT r207_test_role TO r207_test_app;"));
    QMap<QString, QString> params = paramsOf(server->params());
    params[QStringLiteral("USER NAME")] = QStringLiteral("R207_TEST_APP");
    params[QStringLiteral("PASSWORD")] = QStringLiteral("app-pw");
    auto app = db::createDriver(QStringLiteral("ORACLE"))->connect(params);
    const QString count = QStringLiteral("select count(*) from orvex.produto");
    const QString denied = QStringLiteral("ORA-00942: table or view does not exist");

    expectError([&] { single(*app, count); }, denied);
    expectError([&] { run(*app, QStringLiteral("SET ROLE R207_TEST_ROLE IDENTIFIED BY wrong")); },
                QStringLiteral("ORA-01979: missing or invalid password for role 'R207_TEST_ROLE' "));
    expectError([&] { single(*app, count); }, denied);
    run(*app, QStringLiteral("SET ROLE R207_TEST_ROLE IDENTIFIED BY \"R0le\""));
    EXPECT_EQ(single(*app, count).toLongLong(), 2);
    // The session's own copy of a staging table stays writable under the role.
    run(*app, QStringLiteral("insert into orvex.clausula_in (chave, numero) values (7, 1)"));
    EXPECT_EQ(single(*app, QStringLiteral("select count(*) from orvex.clausula_in where chave = 7")).toLongLong(), 1);
    run(*app, QStringLiteral("rollback"));
    EXPECT_EQ(single(*app, count).toLongLong(), 2);
    EXPECT_EQ(single(*app, QStringLiteral("select user from dual")).toString(), QStringLiteral("R207_TEST_APP"));
    run(*app, QStringLiteral("SET ROLE NONE"));
    expectError([&] { single(*app, count); }, denied);
    app.reset();
    // Roles belong to the whole cluster: they go with the test.
    server->exec(
        QStringLiteral("DROP OWNED BY r207_test_app, r207_test_role; DROP ROLE r207_test_app, r207_test_role;"));
}

// Workstations at once, each on its own session and thread: each stages its own product list and
// gets exactly its own product's rows from the balance query, however the sessions interleave.
TEST_F(PostgresDriverTest, WorkstationsAtOnceEachGetTheirOwnStagedRows) {
    server->exec(QStringLiteral("CREATE SCHEMA orvex_ven; CREATE SCHEMA orvex_pcp; CREATE SCHEMA orvex_mat;"));
    {
        auto c = connect();
        for (const QString& statement : balance::schemaDdl)
            run(*c, statement);
        run(*c, QStringLiteral("commit"));
    }
    const QVariantList products = {100, 200, 100, 200};
    std::vector<std::unique_ptr<db::DriverConnection>> sessions;
    for (int i = 0; i < products.size(); ++i)
        sessions.push_back(connect());
    std::vector<QString> failures(products.size());
    std::vector<std::thread> workstations;
    for (int i = 0; i < products.size(); ++i) {
        workstations.emplace_back([&, i] {
            db::DriverConnection& c = *sessions[size_t(i)];
            QVariantMap values = balance::baseValues();
            values.insert(QStringLiteral("FILTRA_PRODUTOS"), 1.0);
            try {
                for (int round = 0; round < 20; ++round) {
                    run(c, QStringLiteral("DELETE ORVEX.CLAUSULA_IN WHERE CHAVE = :CHAVE"), {1});
                    run(c,
                        QStringLiteral("INSERT INTO ORVEX.CLAUSULA_IN ( CHAVE , NUMERO ) VALUES ( :CHAVE , :DADOS )"),
                        {1, products[i].toString()});
                    // Committed, so that a list in a table shared by the sessions would reach the others.
                    run(c, QStringLiteral("commit"));
                    const auto rows = balance::rows(c, balance::sectionsOff(balance::balanceQuery()), values);
                    if (rows.size() != 1 || rows[0].value(0) != QVariant(products[i].toLongLong()))
                        failures[size_t(i)] = QStringLiteral("round %1: %2 rows").arg(round).arg(rows.size());
                }
            } catch (const db::DatabaseError& e) {
                failures[size_t(i)] = e.message();
            }
        });
    }
    for (std::thread& t : workstations)
        t.join();
    for (size_t i = 0; i < failures.size(); ++i)
        EXPECT_EQ(failures[i].toStdString(), "") << "workstation " << i;
}

namespace {

// A workstation's session through the layer, as the module has it, and a second session that watches
// it on the server.
class UnitOfWorkTest : public PostgresDriverTest {
protected:
    void SetUp() override {
        PostgresDriverTest::SetUp();
        if (IsSkipped())
            return;
        database = std::make_unique<db::Database>();
        database->setDatabaseName(QStringLiteral("Unit_Base"));
        database->setParams(server->params());
        watcher = connect();
        pid = value(QStringLiteral("select pg_backend_pid() from dual")).toLongLong();
    }

    QVariant value(const QString& sql) const {
        db::Query query;
        query.setDatabaseName(QStringLiteral("Unit_Base"));
        query.sql().setText(sql);
        query.open();
        return query.field(0).value();
    }

    void exec(const QString& sql) const {
        db::Query query;
        query.setDatabaseName(QStringLiteral("Unit_Base"));
        query.sql().setText(sql);
        query.execSQL();
    }

    // The session's state with its transaction id and snapshot, once the COMMIT sent without waiting
    // has reached the server: the expected state, or the last one seen.
    QString stateSettled(const QString& expected = QStringLiteral("idle")) const {
        const QString sql = QStringLiteral(
            "select state || case when backend_xid is null then '' else ' xid' end"
            " || case when backend_xmin is null then '' else ' xmin' end from pg_stat_activity where pid = :p");
        QString state;
        for (int tries = 0; tries < 100 && state != expected; ++tries) {
            if (tries)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            state = single(*watcher, sql, {pid}).toString();
        }
        return state;
    }

    std::unique_ptr<db::Database> database;
    std::unique_ptr<db::DriverConnection> watcher;
    qint64 pid = 0;
};

} // namespace

// Whatever an action did and however it ended, the session holds no transaction and no snapshot once
// it is over; the lists it staged stay for the session alone.
TEST_F(UnitOfWorkTest, EveryActionLeavesTheSessionIdleWithItsOwnRowsKept) {
    exec(QStringLiteral("insert into orvex.clausula_in (chave, numero) values (9, 1)"));
    EXPECT_EQ(stateSettled(), QStringLiteral("idle")) << "after a write outside any action, as at login";

    struct Action {
        const char* name;
        std::function<void()> run;
    };
    const Action actions[] = {
        {"a report with staged lists",
         [&] {
             exec(QStringLiteral("BEGIN ORVEX.PKG_ORVEX.SET_EMPRESA(3); END;"));
             exec(QStringLiteral("delete from orvex.clausula_in where chave = 1"));
             exec(QStringLiteral("insert into orvex.clausula_in (chave, numero) values (1, 1)"));
             EXPECT_EQ(value(QStringLiteral("select count(*) from orvex.produto p, orvex.clausula_in c "
                                            "where c.chave = 1 and c.numero = p.codigo"))
                           .toLongLong(),
                       1);
         }},
        {"a lookup", [&] { value(QStringLiteral("select nome from orvex.produto where codigo = 2")); }},
        {"a failed statement", [&] { EXPECT_ANY_THROW(value(QStringLiteral("select orvex.falha() from dual"))); }},
        {"a cancelled statement",
         [&] {
             const db::ProgressHandler previous = db::setProgressHandler([] { return false; });
             EXPECT_THROW(value(QStringLiteral("select pg_sleep(5) from dual")), db::StatementCancelled);
             db::setProgressHandler(previous);
         }},
    };
    for (const Action& action : actions) {
        SCOPED_TRACE(action.name);
        {
            const db::WorkUnit unit;
            action.run();
        }
        EXPECT_EQ(stateSettled(), QStringLiteral("idle"));
    }
    // Staged by the first action, still there, and seen by no other session.
    EXPECT_EQ(value(QStringLiteral("select count(*) from orvex.clausula_in")).toLongLong(), 2);
    EXPECT_EQ(value(QStringLiteral("select ORVEX.PKG_ORVEX.Get_Empresa from dual")).toLongLong(), 3);
    EXPECT_EQ(single(*watcher, QStringLiteral("select count(*) from orvex.clausula_in")).toLongLong(), 0);
}

// The statements of one action see no commit made between them; the next action does.
TEST_F(UnitOfWorkTest, AnActionReadsOneSnapshotAndMayEndItEarly) {
    const QString count = QStringLiteral("select count(*) from orvex.produto");
    {
        const db::WorkUnit unit;
        EXPECT_EQ(value(count).toLongLong(), 2);
        run(*watcher, QStringLiteral("insert into orvex.produto values (7, 'Pe')"));
        run(*watcher, QStringLiteral("commit"));
        EXPECT_EQ(value(count).toLongLong(), 2);
        db::WorkUnit::releaseSnapshot();
        EXPECT_EQ(stateSettled(), QStringLiteral("idle"));
        EXPECT_EQ(value(count).toLongLong(), 3);
    }
    const db::WorkUnit next;
    EXPECT_EQ(value(count).toLongLong(), 3);
}

// An open workstation holds back no cleanup: VACUUM removes every dead row another session left,
// which it cannot while an action's snapshot is held.
TEST_F(UnitOfWorkTest, VacuumRemovesDeadRowsWhileTheWorkstationIsOpen) {
    server->exec(QStringLiteral("CREATE TABLE orvex.giro AS SELECT g AS n FROM generate_series(1, 5000) g"));
    const auto deadAfterVacuum = [&] {
        server->exec(QStringLiteral("UPDATE orvex.giro SET n = n + 1"));
        server->exec(QStringLiteral("VACUUM orvex.giro"));
        return single(*watcher, QStringLiteral("select n_dead_tup from pg_stat_user_tables where relname = 'giro'"))
            .toLongLong();
    };
    {
        const db::WorkUnit unit;
        exec(QStringLiteral("insert into orvex.clausula_in (chave, numero) values (1, 1)"));
        value(QStringLiteral("select count(*) from orvex.produto"));
        EXPECT_EQ(deadAfterVacuum(), 5000);
    }
    EXPECT_EQ(stateSettled(), QStringLiteral("idle"));
    EXPECT_EQ(deadAfterVacuum(), 0);
}

// A change to a shared table waits for COMMIT or ROLLBACK after the action, as on Oracle.
TEST_F(UnitOfWorkTest, AChangeToASharedTableKeepsItsTransactionUntilRollback) {
    {
        const db::WorkUnit unit;
        exec(QStringLiteral("insert into orvex.produto values (8, 'Cox')"));
    }
    EXPECT_EQ(stateSettled(QStringLiteral("idle in transaction xid xmin")),
              QStringLiteral("idle in transaction xid xmin"));
    EXPECT_EQ(single(*watcher, QStringLiteral("select count(*) from orvex.produto")).toLongLong(), 2);
    exec(QStringLiteral("rollback"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from orvex.produto")).toLongLong(), 2);
    EXPECT_EQ(stateSettled(), QStringLiteral("idle"));
}

// A DBA's timeouts: one for sessions idle in a transaction never reaches a workstation between
// actions; one for idle sessions costs the next action a login, without a message.
TEST_F(UnitOfWorkTest, TheServersIdleTimeoutsCostAnOpenWorkstationNothingButALogin) {
    const QString name = single(*watcher, QStringLiteral("select current_database() from dual")).toString();
    const auto action = [&] {
        const db::WorkUnit unit;
        exec(QStringLiteral("insert into orvex.clausula_in (chave, numero) values (1, 1)"));
        return value(QStringLiteral("select pg_backend_pid() from dual")).toLongLong();
    };
    server->exec(QStringLiteral("ALTER DATABASE \"%1\" SET idle_in_transaction_session_timeout = '200ms'").arg(name));
    database->close();
    const qint64 first = action();
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    EXPECT_EQ(action(), first);

    server->exec(QStringLiteral("ALTER DATABASE \"%1\" SET idle_session_timeout = '200ms'").arg(name));
    database->close();
    const qint64 second = action();
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    EXPECT_NE(action(), second);
}

// Outside any action (a console, a host's login) a failed statement leaves no transaction open either.
TEST_F(UnitOfWorkTest, AFailedStatementOutsideAnActionLeavesTheSessionIdle) {
    exec(QStringLiteral("insert into orvex.clausula_in (chave, numero) values (4, 1)"));
    EXPECT_ANY_THROW(exec(QStringLiteral("insert into orvex.clausula_in (chave, numero) values (4, 'x')")));
    EXPECT_EQ(stateSettled(), QStringLiteral("idle"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from orvex.clausula_in where chave = 4")).toLongLong(), 1);
}
