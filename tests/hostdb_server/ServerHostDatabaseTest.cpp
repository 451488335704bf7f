/*
 * Holds the server's demo database against the embedded one, in schema, package routines and rows,
 * and then checks role rights, creation and the console's create and upgrade commands. Helpers
 * first bring both sides to one form (lower-case names, server type names, text cells, error
 * messages), so that plain equality decides. The suite shares one server database: a test that
 * creates another drops it again, and the upgrade test takes an index away and relies on the
 * upgrade to bring it back. The name test at the end needs no server.
 */
#include "DemoTableDigest.h"
#include "ServerDatabaseFixture.h"

#include "hostdb/HostSchema.h"
#include "hostdb/PlanSchema.h"
#include "hostdb/postgres/ServerHostDatabase.h"

#include "db/DatabaseError.h"
#include "db/postgres/PostgresDriver.h"

#include <QProcess>
#include <QRegularExpression>

#include <functional>
#include <map>
#include <set>

using namespace hostdb;
using namespace hostdb::test;

namespace {

// The server's message when action fails, empty when it succeeds.
QString failure(const std::function<void()>& action) {
    // Only db::DatabaseError is turned into text; another exception goes on to the test framework.
    // Since success gives an empty string, a check that the message contains some text also fails
    // when the action wrongly goes through.
    try {
        action();
    } catch (const db::DatabaseError& e) {
        return e.message();
    }
    return {};
}

// "owner.name" of every CREATE [UNIQUE] INDEX / CREATE [GLOBAL TEMPORARY] TABLE of the embedded schema.
std::set<QString> embeddedObjects(const char* kind) {
    // The statement has to begin with CREATE, and the optional words are skipped, so "CREATE
    // UNIQUE INDEX ORVEX.IX_A ON ..." gives orvex.ix_a for the kind INDEX. A name without an owner
    // before it does not match and is not counted.
    const QRegularExpression pattern(
        QStringLiteral("^CREATE (?:UNIQUE |GLOBAL TEMPORARY )?%1 (\\w+)\\.(\\w+)").arg(QLatin1String(kind)));
    std::set<QString> names;
    for (const QString& statement : hostSchemaStatements() + planStatements()) {
        const auto match = pattern.match(statement);
        // PostgreSQL keeps unquoted names in lower case, so the Oracle names are folded to match
        // its catalog.
        if (match.hasMatch())
            names.insert(match.captured(1).toLower() + QLatin1Char('.') + match.captured(2).toLower());
    }
    return names;
}

// "owner.table.column" -> the server type the Oracle type maps to, for every column of the embedded schema.
std::map<QString, QString> embeddedColumnTypes() {
    // Owner and table are captured as one piece, dot included, so the key built below needs only
    // the column added.
    const QRegularExpression table(QStringLiteral("^CREATE (?:GLOBAL TEMPORARY )?TABLE (\\w+\\.\\w+)"));
    // A column is recognised by the parenthesis or comma before it and the type after it. The
    // comma in NUMBER(12,2) starts no column, because no type name follows the 2, and neither does
    // the one in a key list such as (A, B). A column of some other type is left out and shows up
    // as a difference from the server's map.
    const QRegularExpression column(
        QStringLiteral("[(,]\\s*(\\w+) (NUMBER|VARCHAR2|DATE|BLOB)(?:\\((\\d+)(?:,(\\d+))?\\))?"));
    std::map<QString, QString> types;
    for (const QString& statement : hostSchemaStatements()) {
        const auto name = table.match(statement);
        if (!name.hasMatch())
            continue;
        for (auto it = column.globalMatch(statement); it.hasNext();) {
            const auto match = it.next();
            const QString oracle = match.captured(2);
            QString type;
            // The type is spelled as format_type writes it, because the two are compared as text.
            // NUMBER becomes numeric, NUMBER(10) becomes numeric(10,0) and NUMBER(12,2) becomes
            // numeric(12,2). An Oracle DATE carries the time of day to the second, hence
            // timestamp(0) and not date.
            if (oracle == QLatin1String("NUMBER"))
                type = match.captured(3).isEmpty()
                           ? QStringLiteral("numeric")
                           : QStringLiteral("numeric(%1,%2)")
                                 .arg(match.captured(3),
                                      match.captured(4).isEmpty() ? QStringLiteral("0") : match.captured(4));
            else if (oracle == QLatin1String("VARCHAR2"))
                type = QStringLiteral("character varying(%1)").arg(match.captured(3));
            else if (oracle == QLatin1String("DATE"))
                type = QStringLiteral("timestamp(0) without time zone");
            else
                type = QStringLiteral("bytea");
            types[name.captured(1).toLower() + QLatin1Char('.') + match.captured(1).toLower()] = type;
        }
    }
    return types;
}

std::set<QString> serverObjects(server::ServerConnection& connection, const QString& sql) {
    // A set has its own order, so the queries passed in need no ORDER BY.
    std::set<QString> names;
    for (const auto& row : connection.rows(sql))
        names.insert(row.at(0));
    return names;
}

} // namespace

// The server has every table and index of the file, and the statistics the balance query's plan needs.
TEST_F(ServerDatabaseTest, SchemaHasTheEmbeddedTablesIndexesAndStatistics) {
    auto admin = connect();
    // The orvex_meta schema holds the server's own bookkeeping, such as session_tables and
    // role_password, so it is kept out of the comparisons with the file.
    const std::set<QString> tables = serverObjects(
        *admin, QStringLiteral("SELECT schemaname || '.' || tablename FROM pg_tables WHERE schemaname LIKE 'orvex%'"
                               " AND schemaname <> 'orvex_meta'"));
    EXPECT_EQ(tables, embeddedObjects("TABLE"));
    // The catalog is read directly because format_type gives the length and precision along with
    // the type. Relkind 'r' keeps ordinary tables only, attnum > 0 leaves out the system columns,
    // and attisdropped marks columns that were dropped but still have an entry.
    std::map<QString, QString> columnTypes;
    for (const auto& row : admin->rows(QStringLiteral(
             "SELECT n.nspname || '.' || c.relname || '.' || a.attname, format_type(a.atttypid, a.atttypmod)"
             "  FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid JOIN pg_namespace n ON n.oid = c.relnamespace"
             " WHERE c.relkind = 'r' AND n.nspname LIKE 'orvex%' AND n.nspname <> 'orvex_meta'"
             "   AND a.attnum > 0 AND NOT a.attisdropped")))
        columnTypes[row.at(0)] = row.at(1);
    EXPECT_EQ(columnTypes, embeddedColumnTypes());
    // Indexes named pk_ are left out: a primary key's index comes with its constraint, while the
    // other side reads only CREATE INDEX statements. The underscore is escaped because a bare one
    // in LIKE matches any character.
    const std::set<QString> indexes =
        serverObjects(*admin, QStringLiteral("SELECT schemaname || '.' || indexname FROM pg_indexes"
                                             " WHERE schemaname LIKE 'orvex%' AND indexname NOT LIKE 'pk\\_%'"
                                             " AND schemaname <> 'orvex_meta'"));
    EXPECT_EQ(indexes, embeddedObjects("INDEX"));
    EXPECT_EQ(admin->value(QStringLiteral("SELECT count(*) FROM pg_stats_ext_exprs"
                                          " WHERE statistics_name = 'st_item_rastreado_ignorar'")),
              QStringLiteral("1"))
        << "the expression statistics exist and were gathered";
    // Every new session of the database, as the balance query and a statement log need.
    auto session = connect();
    // The four settings are joined into one string, in the order asked. With
    // log_parameter_max_length at 0 a statement log leaves out the bound values, and with
    // cursor_tuple_fraction at 1 a cursor is planned for reading its whole result, not just the
    // first rows.
    EXPECT_EQ(session->value(QStringLiteral("SELECT current_setting('jit') || ' ' ||"
                                            " current_setting('log_parameter_max_length') || ' ' ||"
                                            " current_setting('cursor_tuple_fraction') || ' ' ||"
                                            " current_setting('work_mem')")),
              QStringLiteral("off 0 1 64MB"));

    const auto sessionTables =
        serverObjects(*admin, QStringLiteral("SELECT schema_name || '.' || table_name FROM orvex_meta.session_tables"));
    EXPECT_EQ(sessionTables,
              (std::set<QString>{QStringLiteral("orvex.clausula_in"), QStringLiteral("orvex.orvex_session"),
                                 QStringLiteral("orvex_fis.inconsistencia_contabilizacao")}));
}

// Each package routine gives, for the same input, the answer the embedded server's routine gives.
TEST_F(ServerDatabaseTest, PackageRoutinesAnswerAsTheEmbeddedOnes) {
    struct Case {
        QString embedded; // the module's Oracle text, bound :p
        QString server;   // the routine on the server, bound $1
        QVariant input;
    };
    const QString mensagemOracle = QStringLiteral("select orvex.pkg_erro.mensagem_erro(:p) m from dual");
    const QString mensagemServer = QStringLiteral("SELECT \"orvex$pkg_erro\".mensagem_erro($1)");
    const QString permissaoOracle = QStringLiteral("select ORVEX.PERMISSAO_EMPRESA(:p) m from dual");
    const QString permissaoServer = QStringLiteral("SELECT orvex.permissao_empresa($1)");
    // The cases carry no expected answers: what the embedded routine returns for the same input is
    // the expectation, so the error wording is not written out a second time here.
    std::vector<Case> cases;
    for (const char* raw : {"ORA-00942: table or view does not exist", "Falha: ORA-01017: invalid username/password",
                            "ORA-20400: Saldo insuficiente no lote 12.\nORA-06512: at line 1",
                            "ORA-20001:   ", "ORA-09999: something the table does not know",
                            "Access violation at address 0040", "  \n ", ""})
        cases.push_back({mensagemOracle, mensagemServer, QString::fromUtf8(raw)});
    for (int empresa = 1; empresa <= 6; ++empresa)
        cases.push_back({permissaoOracle, permissaoServer, double(empresa)});

    // Both sessions log in as the same user, since permissao_empresa is given a company but no
    // user.
    auto embedded = login(kUsuarioConsulta);
    embedded->prepareAsHost(rolePassword_);
    auto server = connectWithRole(kUsuarioConsulta);
    // The current company belongs to its session: the fresh connection opened further down does
    // not see this one and reads null.
    server->execute(QStringLiteral("SELECT \"orvex$pkg_orvex\".set_empresa(1)"));
    for (const Case& c : cases) {
        // Comparing the answers as strings makes a null and an empty answer equal, as Oracle
        // itself treats an empty string as null.
        const QVariant expected = embedded->value(c.embedded, {{QStringLiteral("p"), c.input}});
        EXPECT_EQ(server->value(c.server, {c.input}).toStdString(), expected.toString().toStdString())
            << c.server.toStdString() << " " << c.input.toString().toStdString();
    }

    // The current company: refused when the user may not see it, kept when refused, null when never set.
    auto fresh = connectWithRole(kUsuarioConsulta);
    EXPECT_TRUE(fresh->value(QStringLiteral("SELECT \"orvex$pkg_orvex\".get_empresa()")).isNull());
    const QString setServer = QStringLiteral("SELECT \"orvex$pkg_orvex\".set_empresa($1)");
    const QString setOracle = QStringLiteral("BEGIN ORVEX.PKG_ORVEX.SET_EMPRESA(:p); END;");
    // Company 2 is set first so that the refused change has something to overwrite; get_empresa
    // must still answer 2 afterwards.
    fresh->execute(setServer, {2});
    // If both sides accepted the company, both messages would be empty and equal. The read that
    // follows catches that case, because it would then no longer give 2.
    EXPECT_EQ(oracleMessage(failure([&] { fresh->execute(setServer, {kEmpresaRestrita}); })).toStdString(),
              failure([&] {
                  embedded->exec(setOracle, {{QStringLiteral("p"), double(kEmpresaRestrita)}});
              }).toStdString());
    EXPECT_EQ(fresh->value(QStringLiteral("SELECT \"orvex$pkg_orvex\".get_empresa()")), QStringLiteral("2"));

    // Refused accounting entries: the same refusal, word for word.
    const QString contabilizaServer =
        QStringLiteral("SELECT \"orvex_fis$pkg_contabilizacao\".contabiliza_lancamento($1, $2, $3, $4)");
    const QString contabilizaOracle = QStringLiteral(
        "BEGIN ORVEX_FIS.PKG_CONTABILIZACAO.CONTABILIZA_LANCAMENTO(:especie, :documento, :debito, :credito); END;");
    // The entries differ in what is odd about them: debit 1234.5 against credit 90, an empty
    // document with zero amounts, and a blank especie. The amounts of the last one balance, so
    // balance alone does not let an entry through.
    for (const auto& [especie, documento, debito, credito] :
         {std::make_tuple("NF", "1235", 1234.5, 90.0), std::make_tuple("CTE", "", 0.0, 0.0),
          std::make_tuple(" ", "9", 10.0, 10.0)}) {
        const QString oracle = failure([&] {
            embedded->exec(contabilizaOracle, {{QStringLiteral("especie"), QString::fromUtf8(especie)},
                                               {QStringLiteral("documento"), QString::fromUtf8(documento)},
                                               {QStringLiteral("debito"), debito},
                                               {QStringLiteral("credito"), credito}});
        });
        // Without this check an entry accepted on both sides would pass, as two empty messages are
        // equal.
        EXPECT_FALSE(oracle.isEmpty());
        EXPECT_EQ(oracleMessage(failure([&] {
                      server->execute(contabilizaServer,
                                      {QString::fromUtf8(especie), QString::fromUtf8(documento), debito, credito});
                  })).toStdString(),
                  oracle.toStdString());
    }
    // A balanced entry goes through.
    server->execute(contabilizaServer, {QStringLiteral("NF"), QStringLiteral("1"), 10.0, 10.0});
}

// A user gets the module's rights only through the role, the role only with its password, and no
// password or hash is ever readable by a user, with or without the role.
TEST_F(ServerDatabaseTest, RoleNeedsItsPasswordAndNoUserReadsAPassword) {
    // This is a plain login, without the enable_role and SET ROLE that connectWithRole adds.
    auto bare = connect(kUsuarioConsulta);
    EXPECT_TRUE(failure([&] {
                    bare->rows(QStringLiteral("SELECT * FROM orvex_ven.produto"));
                }).contains(QLatin1String("permission denied")))
        << "membership alone gives no rights";
    // The added letter makes the password wrong whatever the real one is.
    EXPECT_EQ(oracleMessage(failure([&] {
                  bare->execute(QStringLiteral("SELECT orvex_meta.enable_role($1, $2)"),
                                {kRole, rolePassword_ + QLatin1Char('x')});
              })),
              QStringLiteral("ORA-01979: missing or invalid password for role 'ORVEX_USER'"));
    // The password is the one that opens ORVEX_USER, so the refusal has to come from the role name
    // and not from the password.
    EXPECT_TRUE(oracleMessage(failure([&] {
                    bare->execute(QStringLiteral("SELECT orvex_meta.enable_role('ORVEX_META', $1)"), {rolePassword_});
                })).startsWith(QLatin1String("ORA-01924:")))
        << "a role the user does not hold";

    // The first is the table of role passwords in orvex_meta; pg_authid and pg_shadow are
    // PostgreSQL's own catalogs of login hashes, which ordinary users may not read by default.
    const QStringList secrets = {
        QStringLiteral("SELECT * FROM orvex_meta.role_password"),
        QStringLiteral("SELECT rolpassword FROM pg_authid"),
        QStringLiteral("SELECT passwd FROM pg_shadow"),
    };
    auto withRole = connectWithRole(kUsuarioConsulta);
    // Counting the table that was refused to the bare login proves that the role is in force, so
    // the refusals below do not come from a session that has no rights at all.
    EXPECT_EQ(withRole->value(QStringLiteral("SELECT count(*) FROM orvex_ven.produto")),
              QString::number(rows_->produtos.size()));
    for (auto* connection : {bare.get(), withRole.get()}) {
        for (const QString& sql : secrets)
            EXPECT_TRUE(failure([&] { connection->rows(sql); }).contains(QLatin1String("permission denied")))
                << sql.toStdString();
    }
    // Everyone may read pg_roles, so this query succeeds where the others fail; PostgreSQL shows
    // asterisks there in place of the password, and the value is what has to be checked.
    EXPECT_TRUE(withRole->value(QStringLiteral("SELECT rolpassword FROM pg_roles WHERE rolname = 'consulta'"))
                    .startsWith(QLatin1String("****")));
    // The module writes the host's data, never the company permissions or the error wording.
    EXPECT_TRUE(failure([&] {
                    // If this insert went through, the user could grant itself the company that
                    // set_empresa refuses it.
                    withRole->execute(QStringLiteral("INSERT INTO orvex_seg.usuario_empresa VALUES ('CONSULTA', $1)"),
                                      {kEmpresaRestrita});
                }).contains(QLatin1String("permission denied")));
}

namespace {

// Every row of a table, ordered by its key, in the canonical cells of the embedded rows: the server
// writes each column in that form itself, by its type. Also the embedded select list, in the
// server's column order.
std::vector<QStringList> serverRows(server::ServerConnection& admin, const DemoTableKey& table,
                                    QString* selectList = nullptr) {
    // The two lists grow together: columns has the plain names for the embedded select,
    // serverColumns the expression that writes each one as text. Cell n is therefore the same
    // column on both sides.
    QStringList columns, serverColumns;
    for (const auto& column :
         admin.rows(QStringLiteral("SELECT column_name, data_type FROM information_schema.columns"
                                   " WHERE table_schema || '.' || table_name = $1 ORDER BY ordinal_position"),
                    {table.table})) {
        const QString& name = column.at(0);
        const QString& type = column.at(1);
        columns << name;
        // Rounding to three decimals also fixes how many are written, so 2 and 2.0 both become
        // 2.000. Types not named here, such as text, pass through as they are.
        if (type == QLatin1String("numeric"))
            serverColumns << QStringLiteral("round(%1, 3)::text").arg(name);
        else if (type.startsWith(QLatin1String("timestamp")))
            serverColumns << QStringLiteral("to_char(%1, 'YYYY-MM-DD HH24:MI:SS')").arg(name);
        else if (type == QLatin1String("bytea"))
            serverColumns << QStringLiteral("encode(%1, 'hex')").arg(name);
        else
            serverColumns << name;
    }
    // The table name is matched as text, so it must be in lower case with its schema. With no
    // column found the select list would be empty, which PostgreSQL accepts, and the rows would
    // come back without cells.
    EXPECT_FALSE(columns.isEmpty()) << table.table.toStdString();
    if (selectList)
        *selectList = columns.join(QStringLiteral(", "));
    std::vector<QStringList> rows;
    // Without an ORDER BY the server may return rows in any order, so the rows are sorted by the
    // table's key.
    for (const auto& row : admin.rows(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                                          .arg(serverColumns.join(QStringLiteral(", ")), table.table, table.key))) {
        QStringList cells;
        // Qt treats a null and an empty QString as equal, so a null gets a text of its own to stay
        // distinct.
        for (const QString& cell : row)
            cells << (cell.isNull() ? QStringLiteral("<null>") : cell);
        rows.push_back(cells);
    }
    return rows;
}

} // namespace

// The same options give the same rows on the server as in the file, table by table, column by column.
TEST_F(ServerDatabaseTest, DemoDataEqualsTheEmbeddedDatabases) {
    auto admin = connect();
    auto embedded = hostSession();
    // This is a copy, so the error wording table can be added for this test alone. The list itself
    // has to keep matching the pinned digests by position.
    std::vector<DemoTableKey> tables = demoTableKeys();
    tables.push_back({QStringLiteral("orvex_seg.mensagem_erro"), QStringLiteral("codigo_erro")});
    for (const DemoTableKey& table : tables) {
        QString selectList;
        // The server is read first because this call fills selectList, which the embedded query
        // needs to return its columns in the same order.
        const std::vector<QStringList> serverTable = serverRows(*admin, table, &selectList);
        const std::vector<QStringList> embeddedTable = embeddedRows(*embedded, table, selectList);
        // Two empty tables would have equal digests and prove nothing.
        ASSERT_FALSE(serverTable.empty()) << table.table.toStdString();
        // The first rows are compared as cells because a differing digest does not tell which
        // column is wrong. The guard is needed since front() on an empty vector is undefined; an
        // empty embedded table is left to the digest check.
        if (!embeddedTable.empty()) {
            EXPECT_EQ(serverTable.front(), embeddedTable.front())
                << table.table.toStdString() << ": the first rows differ";
        }
        EXPECT_EQ(digestRows(serverTable), digestRows(embeddedTable)) << table.table.toStdString();
    }
}

// The server's bulk load gives the rows fixed options have always given, as the file does.
TEST_F(ServerDatabaseTest, DemoDataOfFixedOptionsIsTheRowsTheyHaveAlwaysGiven) {
    const std::vector<TableDigest> expected = pinnedDemoDigests();
    // Digests and tables are paired by index below, so a differing count has to stop the test
    // before it reads past an end.
    ASSERT_EQ(expected.size(), demoTableKeys().size());
    // The suite's own database was made with options_, so the pinned options need a second one.
    // Its name extends a name that is already unique to this run.
    const QString pinned = database_ + QStringLiteral("_pinned");
    server::createServerHostDatabase(
        {serverName_ + QStringLiteral(" dbname=") + pinned, password_, rolePassword_, pinnedDemoOptions()});
    std::vector<TableDigest> digests;
    {
        // The inner block closes this connection before its database is dropped.
        server::ServerConnection admin(serverName_, server::ConnectionOverrides{pinned, {}, {}});
        for (const DemoTableKey& table : demoTableKeys())
            digests.push_back(digestRows(serverRows(admin, table)));
    }
    server::ServerConnection maintenance(serverName_);
    maintenance.execute(QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(maintenance.identifier(pinned)));
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(digests[i], expected[i]) << demoTableKeys()[i].table.toStdString();
}

// A creation that cannot be done is refused before it changes anything, and never repeats a password.
TEST_F(ServerDatabaseTest, CreationIsRefusedWithoutTouchingTheServer) {
    const QString absent = database_ + QStringLiteral("_new");
    struct Case {
        QString connection;
        QString rolePassword;
        const char* refusal;
    };
    // Each case has a single obstacle: a database name already taken, a login that is no
    // superuser, or a role password that breaks the rules. In the second one the user and password
    // come last in the string.
    const std::vector<Case> cases = {
        {serverName_ + QStringLiteral(" dbname=") + database_, rolePassword_, "already exists"},
        {serverName_ + QStringLiteral(" dbname=") + absent + QStringLiteral(" user=consulta password=") + password_,
         rolePassword_, "needs a superuser"},
        {serverName_ + QStringLiteral(" dbname=") + absent, QStringLiteral("Seg-redo"), "must start with a letter"},
    };
    auto admin = connect();
    // The first case names the suite's own database, so its row count is taken now and compared
    // after the refusals.
    const QString boxes = admin->value(QStringLiteral("SELECT count(*) FROM orvex_pcp.lote_entrada"));
    for (const Case& c : cases) {
        const QString message = failure([&] {
            server::createServerHostDatabase({c.connection, password_, c.rolePassword, options_});
        });
        EXPECT_TRUE(message.contains(QLatin1String(c.refusal))) << message.toStdString();
        // The role password is taken from the case and not from the fixture, so the rejected
        // "Seg-redo" must not be quoted back either.
        EXPECT_FALSE(message.contains(password_) || message.contains(c.rolePassword)) << message.toStdString();
    }
    // The second and third cases both name this database, so its absence shows that neither
    // refusal came after the creation.
    EXPECT_TRUE(admin->value(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = $1"), {absent}).isNull());
    EXPECT_EQ(admin->value(QStringLiteral("SELECT count(*) FROM orvex_pcp.lote_entrada")), boxes);
}

// The console creates a server database from a connection string and prints neither a password of
// the environment nor one the connection string carries, whether it succeeds or fails.
TEST_F(ServerDatabaseTest, ConsoleCreatesOnTheServerByTheNameAndPrintsNoPassword) {
    const QString created = database_ + QStringLiteral("_console");
    // This password appears only in the second run's connection string, so finding it in the
    // output would mean that the string was printed.
    const QString secret = makePassword();
    struct Run {
        QString connection;
        int status;
        QString output;
    };
    const std::vector<Run> runs = {
        {serverName_ + QStringLiteral(" dbname=") + created, 0, QStringLiteral("the server database ") + created},
        {serverName_ + QStringLiteral(" dbname=") + created + QStringLiteral("_x password=") + secret, 1,
         QStringLiteral("Cannot connect to the server")},
    };
    for (const Run& run : runs) {
        QProcess console;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The console takes both passwords from its environment, which leaves the connection
        // string as its only argument besides the command.
        environment.insert(QStringLiteral("ORVEXDB_PASSWORD"), password_);
        environment.insert(QStringLiteral("ORVEXDB_ROLE_PASSWORD"), rolePassword_);
        console.setProcessEnvironment(environment);
        console.start(QStringLiteral(ORVEXDB_PROGRAM), {QStringLiteral("create"), run.connection});
        // The limit is in milliseconds; a console still running after a minute ends the test
        // before its output is read.
        ASSERT_TRUE(console.waitForFinished(60000));
        // Both channels are joined, so a password is found whichever one it was printed to.
        const QString printed = QString::fromUtf8(console.readAllStandardOutput() + console.readAllStandardError());
        EXPECT_EQ(console.exitCode(), run.status) << printed.toStdString();
        EXPECT_TRUE(printed.contains(run.output)) << printed.toStdString();
        for (const QString& password : {password_, rolePassword_, secret})
            EXPECT_FALSE(printed.contains(password)) << printed.toStdString();
    }
    auto admin = connect();
    EXPECT_EQ(admin->value(QStringLiteral("SELECT count(*) FROM pg_database WHERE datname = $1"), {created}),
              QStringLiteral("1"));
    // The suite's teardown drops only database_, so this database has to be removed here.
    admin->execute(QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(admin->identifier(created)));
}

// A plant database made before the report's plans needed their index gets it from the console's
// upgrade, run again harmlessly; a database that holds no plant is refused.
TEST_F(ServerDatabaseTest, ConsoleUpgradesAnEarlierPlantDatabaseOnTheServer) {
    auto admin = connect();
    const QString index = QStringLiteral("SELECT count(*) FROM pg_indexes WHERE indexname = 'ix_lote_entrada_produto'");
    // Dropping the index puts the suite's database in the state of an earlier one.
    admin->execute(QStringLiteral("DROP INDEX orvex_pcp.ix_lote_entrada_produto"));
    // If the index were still there, an upgrade that did nothing would pass the count at the end.
    ASSERT_EQ(admin->value(index), QStringLiteral("0"));
    struct Run {
        QString database;
        int status;
        QString output;
    };
    // The second run meets a database that already has the index and must succeed all the same.
    // The third names the postgres database, which exists on a standard server but holds no plant.
    const std::vector<Run> runs = {
        {database_, 0, QStringLiteral("Upgraded the database")},
        {database_, 0, QStringLiteral("Upgraded the database")},
        {QStringLiteral("postgres"), 1, QStringLiteral("no plant database")},
    };
    for (const Run& run : runs) {
        QProcess console;
        // No password variables are set here, unlike for create: the console gets the test's own
        // environment and the connection string.
        console.start(QStringLiteral(ORVEXDB_PROGRAM),
                      {QStringLiteral("upgrade"), serverName_ + QStringLiteral(" dbname=") + run.database});
        ASSERT_TRUE(console.waitForFinished(60000));
        const QString printed = QString::fromUtf8(console.readAllStandardOutput() + console.readAllStandardError());
        EXPECT_EQ(console.exitCode(), run.status) << printed.toStdString();
        EXPECT_TRUE(printed.contains(run.output)) << printed.toStdString();
    }
    // The index has to be back exactly once, also for the schema test, which compares the full set
    // of indexes in this shared database.
    EXPECT_EQ(admin->value(index), QStringLiteral("1"));
}

// The console and the configuration pick the server or a file by the name alone.
TEST(ServerName, UrisAndKeywordStringsAreServersEverythingElseAFile) {
    // The near misses matter most. An equals sign inside a path, as in /srv/a=b, makes no keyword
    // string, the colon of a drive letter makes no URI, and a file name may begin with postgresql
    // as long as "://" does not follow. Blanks before the keyword and around its equals sign are
    // allowed.
    const std::vector<std::pair<const char*, bool>> cases = {
        {"postgresql://dbserver:5432/plant?sslmode=require", true},
        {"postgres://dbserver/plant", true},
        {"host=dbserver port=5432 dbname=plant", true},
        {"  dbname = plant", true},
        {"plant.orvexdb", false},
        {"/srv/r207/plant.orvexdb", false},
        {"/srv/a=b/plant.orvexdb", false},
        {"C:\\dados\\plant.orvexdb", false},
        {"postgresql.orvexdb", false},
    };
    for (const auto& [name, server] : cases)
        EXPECT_EQ(db::postgres::isServiceName(QString::fromUtf8(name)), server) << name;
}
