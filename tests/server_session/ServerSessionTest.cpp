// A workstation's session when its server goes away: the statement under way fails with ORA-03113,
// the rest of its unit of work with ORA-03114, and the next unit finds the server again (after a
// restart, or on the standby that took over) with a session set up as at login. Nothing of the lost
// session is relied on: staged lists and uncommitted changes are reported lost, never reused.

#include "ServerPair.h"

#include "data/RotinasBanco.h"
#include "data/SessionSetup.h"
#include "errors/U_Erro.h"
#include "hostdb/HostDatabase.h"
#include "hostdb/HostSession.h"
#include "hostdb/postgres/ServerConnection.h"
#include "hostdb/postgres/ServerHostDatabase.h"
#include "reports/r207/BalanceProgress.h"
#include "reports/r207/BalanceQuery.h"
#include "reports/r207/ListStaging.h"
#include "tests/support/ScriptedResponder.h"

#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/Driver.h"
#include "db/Field.h"
#include "db/Query.h"
#include "db/WorkUnit.h"
#include "db/postgres/PostgresDriver.h"
#include "ui/Guard.h"

#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QUuid>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using server_session::ServerPair;

const QString kLost = QStringLiteral("ORA-03113: end-of-file on communication channel");
const QString kNotConnected = QStringLiteral("ORA-03114: not connected to ORACLE");

// A loopback port whose connections the system accepts and nobody ever answers, as a server that hangs.
class SilentListener {
public:
    SilentListener() : socket_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(socket_, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(socket_, 4) != 0 ||
            ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            throw std::runtime_error("cannot listen on loopback");
        port_ = ntohs(address.sin_port);
    }
    ~SilentListener() { ::close(socket_); }
    SilentListener(const SilentListener&) = delete;
    SilentListener& operator=(const SilentListener&) = delete;
    int port() const { return port_; }

private:
    int socket_;
    int port_ = 0;
};

class ServerSession : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (qEnvironmentVariableIsEmpty("R207_TEST_PG"))
            return;
        db::postgres::installDriver();
        pair = new ServerPair;
        password = QStringLiteral("P") + QUuid::createUuid().toString(QUuid::Id128);
        rolePassword = QStringLiteral("R") + QUuid::createUuid().toString(QUuid::Id128);
        hostdb::DemoOptions demo;
        demo.boxCount = 3000;
        demo.seed = 25;
        hostdb::server::createServerHostDatabase(
            {pair->primary() + QStringLiteral(" dbname=plant"), password, rolePassword, demo});
    }
    static void TearDownTestSuite() {
        delete pair;
        pair = nullptr;
    }

    void SetUp() override {
        if (!pair)
            GTEST_SKIP() << "R207_TEST_PG is not set";
        // As the host logs in: the user's connection, then the module's role, national settings and company.
        database = std::make_unique<db::Database>();
        database->setDatabaseName(QStringLiteral("Data_Base"));
        database->setParams({QStringLiteral("SERVER NAME=") + workstationService(),
                             QStringLiteral("USER NAME=SUPERVISOR"), QStringLiteral("PASSWORD=") + password});
        database->setAfterConnect([](db::Database&) {
            setUpSession(QStringLiteral("Data_Base"), QStringLiteral("ORVEX_USER"), rolePassword, 1);
        });
        const db::WorkUnit login;
        database->open();
    }
    void TearDown() override { database.reset(); }

    // Both servers, as a plant writes its workstations' service name: libpq takes the first that
    // accepts writes.
    static QString workstationService() {
        return QStringLiteral("host=127.0.0.1,127.0.0.1 port=%1,%2 dbname=plant target_session_attrs=read-write "
                              "connect_timeout=5")
            .arg(pair->primaryPort(), pair->standbyPort());
    }

    static QVariant value(const QString& sql) {
        db::Query query;
        query.setDatabaseName(QStringLiteral("Data_Base"));
        query.sql().setText(sql);
        query.open();
        return query.eof() ? QVariant() : query.field(0).value();
    }
    static void exec(const QString& sql) {
        db::Query query;
        query.setDatabaseName(QStringLiteral("Data_Base"));
        query.sql().setText(sql);
        query.execSQL();
    }
    static QString failure(const std::function<void()>& action) {
        try {
            action();
        } catch (const db::DatabaseError& error) {
            return error.message();
        }
        return QStringLiteral("no error");
    }
    // The server's view of a lost connection: it ends the workstations' sessions.
    static void endSessions() {
        hostdb::server::ServerConnection admin(pair->primary());
        const auto pids = admin.rows(QStringLiteral("SELECT pg_terminate_backend(pid), pid FROM pg_stat_activity "
                                                    "WHERE datname = 'plant' AND usename = 'supervisor'"));
        // Until the sessions' processes are gone, and their sockets closed with them.
        for (const auto& row : pids) {
            for (int tries = 0; tries < 200 && ::kill(row.at(1).toInt(), 0) == 0; ++tries)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    // The report's figures: the balance query of the last 90 days as the form's action stages its
    // lists and opens it.
    static QStringList report(const QString& products = {}) {
        const double filtraProdutos = stageNumberList(products, 1).useFlag;
        stageNumberList(QString(), 2);
        return balance(filtraProdutos);
    }
    static QStringList balance(double filtraProdutos) {
        BalanceProgress progress;
        db::Query query;
        query.setDatabaseName(QStringLiteral("Data_Base"));
        query.sql().setStrings(partedBalanceQueryLines());
        BalanceQueryParameters parameters;
        parameters.codigoEmpresa = 1;
        parameters.dataBase = QDate::currentDate();
        parameters.dataInicial = QDate::currentDate().addDays(-90);
        parameters.dataFinal = QDate::currentDate();
        parameters.filtraProdutos = filtraProdutos;
        openBalanceQuery(query, parameters, progress);
        QStringList rows;
        for (; !query.eof(); query.next()) {
            QStringList row;
            for (int column = 0; column < query.fieldCount(); ++column)
                row << query.field(column).asString();
            rows << row.join(QLatin1Char(';'));
        }
        return rows;
    }

    static ServerPair* pair;
    static QString password;
    static QString rolePassword;
    std::unique_ptr<db::Database> database;
    support::ScriptedResponder responder;
};

ServerPair* ServerSession::pair = nullptr;
QString ServerSession::password;
QString ServerSession::rolePassword;

// A restart while the workstation sits idle costs nothing: the next unit runs on a new session with
// the same user, the module's role, the national settings, the company made current last and its
// own empty staging table. What the host and the module left in the session's own tables (the
// host's session rows, a staged list) is no lost work.
TEST_F(ServerSession, ARestartUnderAnIdleSessionGivesTheNextUnitASessionSetUpAsAtLogin) {
    QVariant before;
    {
        const db::WorkUnit unit;
        hostdb::writeHostSessionParameters(QStringLiteral("Data_Base"), 1);
        before = value(QStringLiteral("select pg_backend_pid() from dual"));
        db::Query company;
        company.setDatabaseName(QStringLiteral("Data_Base"));
        company.sql().setText(QStringLiteral("BEGIN ORVEX.PKG_ORVEX.SET_EMPRESA(:empresa); END;"));
        company.paramByName(QStringLiteral("empresa")).setAsFloat(2);
        company.setSetsUpSession(true);
        company.execSQL();
        InsereClausulaIn(1, 1015.0);
    }
    pair->restartPrimary();

    const db::WorkUnit unit;
    EXPECT_NE(value(QStringLiteral("select pg_backend_pid() from dual")), before);
    EXPECT_EQ(RetornaUsuario(), QStringLiteral("SUPERVISOR"));
    EXPECT_EQ(RetornaEmpresa(), QVariant(2));
    EXPECT_EQ(value(QStringLiteral("select current_user from dual")).toString(), QStringLiteral("orvex_user"));
    EXPECT_GT(value(QStringLiteral("select count(*) from orvex_fis.empresa")).toInt(), 1);
    EXPECT_EQ(value(QStringLiteral("select current_setting('DateStyle') from dual")).toString(),
              QStringLiteral("ISO, DMY"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from orvex.clausula_in")).toInt(), 0);
}

// A report cut by the loss fails with ORA-03113 and the rest of its unit with ORA-03114: a list staged
// before the loss is never taken as staged on the new session, so no unfiltered report comes out.
TEST_F(ServerSession, AReportCutByALossFailsAndItsUnitNeverRunsOnANewSession) {
    {
        const db::WorkUnit unit;
        db::Query walk;
        walk.setDatabaseName(QStringLiteral("Data_Base"));
        walk.sql().setText(QStringLiteral("select * from orvex_pcp.lote_entrada"));
        walk.open();
        endSessions();
        EXPECT_EQ(failure([&] {
                      for (; !walk.eof(); walk.next()) {
                      }
                  }),
                  kLost);
        EXPECT_EQ(failure([] { value(QStringLiteral("select 1 from dual")); }), kNotConnected);
    }
    const QStringList all = [] {
        const db::WorkUnit unit;
        return report();
    }();
    const QString product = all.first().section(QLatin1Char(';'), 0, 0);
    {
        const db::WorkUnit unit;
        stageNumberList(product, 1);
        endSessions();
        EXPECT_EQ(failure([] { balance(1); }), kLost);
        EXPECT_EQ(failure([] { balance(1); }), kNotConnected);
    }
    const db::WorkUnit unit;
    const QStringList filtered = report(product);
    EXPECT_LT(filtered.size(), all.size());
    for (const QString& row : filtered)
        EXPECT_EQ(row.section(QLatin1Char(';'), 0, 0), product);
}

// Changes the lost session had not committed are reported once, at the next unit, which then goes
// on a new session; they are not silently dropped.
TEST_F(ServerSession, UncommittedChangesLostWhileIdleAreReportedOnce) {
    const QString name = QStringLiteral("select descricao from orvex_ven.produto where sequencial_produto = "
                                        "(select min(sequencial_produto) from orvex_ven.produto)");
    QString original;
    {
        const db::WorkUnit unit;
        original = value(name).toString();
        exec(QStringLiteral("update orvex_ven.produto set descricao = 'PERDIDO' where sequencial_produto = "
                            "(select min(sequencial_produto) from orvex_ven.produto)"));
    }
    endSessions();
    EXPECT_EQ(failure([] { const db::WorkUnit unit; }), kLost);
    const db::WorkUnit unit;
    EXPECT_EQ(value(name).toString(), original);
}

// The error dialog asks the server for its wording in a unit of its own: the action the loss ended
// shows the server's message, and the next action works.
TEST_F(ServerSession, TheErrorDialogOfTheLostActionGetsItsWordingFromTheServerFoundAgain) {
    TF_Erro dialog(nullptr);
    ui::setExceptionHandler([&](const std::exception& error) { dialog.Translate(nullptr, error); });
    QString shown;
    responder.onNextDialog([&](QDialog& d) {
        shown = dialog.Memo1->toPlainText();
        d.accept();
    });
    ui::guarded([] {
        endSessions();
        value(QStringLiteral("select 1 from dual"));
    });
    ui::setExceptionHandler(nullptr);
    EXPECT_FALSE(shown.isEmpty());
    EXPECT_FALSE(shown.contains(QLatin1String("não pôde ser obtida"))) << shown.toStdString();
    const db::WorkUnit unit;
    EXPECT_EQ(RetornaUsuario(), QStringLiteral("SUPERVISOR"));
}

// A server away longer than the connect timeout: each unit fails at once with a clear message and
// tries again; the first unit after the server is back works.
TEST_F(ServerSession, AServerAwayFailsEachUnitUntilItIsBack) {
    pair->stopPrimary();
    const auto away = [] {
        return failure([] {
            const db::WorkUnit unit;
            value(QStringLiteral("select 1 from dual"));
        });
    };
    // The standby refuses writes; with the primary gone neither host will do.
    const QString message = away();
    EXPECT_TRUE(message.startsWith(QLatin1String("ORA-16000:"))) << message.toStdString();
    pair->startPrimary();
    std::this_thread::sleep_for(std::chrono::milliseconds(1100)); // one attempt serves a unit and its error dialog
    EXPECT_FALSE(away().startsWith(QLatin1String("ORA-16000:")));
    const db::WorkUnit unit;
    EXPECT_EQ(RetornaUsuario(), QStringLiteral("SUPERVISOR"));
}

// Each way a login can fail reads differently: the Oracle code the module's messages know, then
// libpq's own reason; no password in any of them, also when the service name gives one away.
TEST_F(ServerSession, ConnectionFailuresSayWhyAndNeverShowAPassword) {
    const QString rootCertificate = pair->standbyTls(QStringLiteral("other.example"));
    const SilentListener silent;
    const QString wrong = QStringLiteral("W") + QUuid::createUuid().toString(QUuid::Id128);
    const QString primary = QStringLiteral("host=127.0.0.1 port=") + pair->primaryPort();
    struct Case {
        QString service;
        QString password;
        const char* start;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {QStringLiteral("host=127.0.0.1 port=1 dbname=plant"), password, "ORA-12541: TNS:no listener (",
         "Connection refused"},
        {primary + QStringLiteral(" dbname=plant sslmode=require"), password, "ORA-28862: ", "does not support SSL"},
        {QStringLiteral("host=127.0.0.1 port=%1 dbname=plant sslmode=verify-full sslrootcert=%2")
             .arg(pair->standbyPort(), rootCertificate),
         password, "ORA-29024: Certificate validation failure (", "does not match host name"},
        {primary + QStringLiteral(" dbname=nowhere"), password, "ORA-12514: ", "does not exist"},
        {primary + QStringLiteral(" dbname=plant"), wrong, "ORA-01017: invalid username/password; logon denied (",
         "password authentication failed"},
        {QStringLiteral("host=127.0.0.1 port=%1 dbname=plant connect_timeout=2").arg(silent.port()), password,
         "ORA-12170: TNS:Connect timeout occurred (", "timeout expired"},
        {primary + QStringLiteral(" dbname=plant ") + password, password, "ORA-12154: ", "missing \"=\""},
    };
    for (const Case& c : cases) {
        const QMap<QString, QString> params{{QStringLiteral("SERVER NAME"), c.service},
                                            {QStringLiteral("USER NAME"), QStringLiteral("SUPERVISOR")},
                                            {QStringLiteral("PASSWORD"), c.password}};
        QElapsedTimer clock;
        clock.start();
        const QString message = failure([&] { db::createDriver(QStringLiteral("ORACLE"))->connect(params); });
        EXPECT_LT(clock.elapsed(), 8000) << message.toStdString();
        EXPECT_TRUE(message.startsWith(QLatin1String(c.start))) << message.toStdString();
        EXPECT_TRUE(message.contains(QLatin1String(c.reason))) << message.toStdString();
        EXPECT_FALSE(message.contains(password) || message.contains(wrong)) << message.toStdString();
    }
}

// The plant database is made on the primary: a standby is refused before anything is sent to it.
TEST_F(ServerSession, CreatingThePlantDatabaseOnAStandbyIsRefused) {
    const QString message = failure([] {
        hostdb::server::createServerHostDatabase(
            {pair->standby() + QStringLiteral(" dbname=other"), password, rolePassword, std::nullopt});
    });
    EXPECT_TRUE(message.contains(QLatin1String("standby"))) << message.toStdString();
}

// An open workstation holds no transaction and no snapshot on the plant's server: not after its
// login and the host's session rows, not after a report and the staging of product and SIF lists,
// whose rows stay for the session.
TEST_F(ServerSession, AnOpenWorkstationSitsIdleAfterLoginAndAfterAReport) {
    const auto state = [] {
        hostdb::server::ServerConnection admin(pair->primary());
        QString seen;
        for (int tries = 0; tries < 100 && seen != QLatin1String("idle"); ++tries) {
            if (tries)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            const auto rows = admin.rows(
                QStringLiteral("SELECT state || CASE WHEN backend_xid IS NULL THEN '' ELSE ' xid' END"
                               " || CASE WHEN backend_xmin IS NULL THEN '' ELSE ' xmin' END FROM pg_stat_activity"
                               " WHERE datname = 'plant' AND usename = 'supervisor'"));
            seen = rows.size() == 1 ? rows.front().at(0) : QStringLiteral("%1 sessions").arg(rows.size());
        }
        return seen;
    };
    hostdb::writeHostSessionParameters(QStringLiteral("Data_Base"), 1);
    EXPECT_EQ(state(), QStringLiteral("idle"));
    {
        const db::WorkUnit unit;
        EXPECT_FALSE(report().isEmpty());
        stageNumberList(QStringLiteral("1015\n1020"), 1);
        stageNumberList(QStringLiteral("3102"), 2);
        EXPECT_EQ(value(QStringLiteral("select count(*) from orvex.clausula_in")).toInt(), 3);
    }
    EXPECT_EQ(state(), QStringLiteral("idle"));
    const db::WorkUnit unit;
    EXPECT_EQ(value(QStringLiteral("select count(*) from orvex.clausula_in where chave = 1")).toInt(), 2);
    EXPECT_EQ(value(QStringLiteral("select count(*) from orvex.clausula_in where chave = 2")).toInt(), 1);
}

// Last, as it changes the pair for good: the primary dies, the standby is promoted, and the open
// session's next report runs there with the same figures.
TEST_F(ServerSession, AfterAFailoverTheNextReportRunsOnThePromotedStandbyWithTheSameFigures) {
    QStringList before;
    {
        const db::WorkUnit unit;
        before = report();
    }
    ASSERT_FALSE(before.isEmpty());
    pair->killPrimary();
    pair->promoteStandby();
    const db::WorkUnit unit;
    EXPECT_EQ(report(), before);
    EXPECT_EQ(value(QStringLiteral("select inet_server_port() from dual")).toString(), pair->standbyPort());
}

} // namespace
