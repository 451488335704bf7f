/*
 * Suite setup fills the static server and database names, and the connection helpers and the
 * teardown read them. An empty server name stands for no server: setup and teardown then return
 * early and SetUp skips each test.
 */
#include "ServerDatabaseFixture.h"

#include "hostdb/postgres/ServerHostDatabase.h"

#include <QCoreApplication>
#include <QRandomGenerator>

namespace hostdb::test {

QString ServerDatabaseTest::serverName_;
QString ServerDatabaseTest::database_;

void ServerDatabaseTest::SetUpTestSuite() {
    serverName_ = qEnvironmentVariable("R207_TEST_PG");
    if (serverName_.isEmpty())
        return;
    HostDatabaseTest::SetUpTestSuite();
    // Test programs may run at the same time against the one server.
    database_ = QStringLiteral("r207_test_%1_%2")
                    .arg(QCoreApplication::applicationPid())
                    .arg(QRandomGenerator::global()->generate());
    // A later keyword wins in a key=value string, the form scripts/pg-cluster.sh prints.
    server::createServerHostDatabase(
        {serverName_ + QStringLiteral(" dbname=") + database_, password_, rolePassword_, options_});
}

void ServerDatabaseTest::TearDownTestSuite() {
    if (serverName_.isEmpty())
        return;
    // PostgreSQL cannot drop the database a session is connected to, so this one connects without
    // the test database's name.
    server::ServerConnection admin(serverName_);
    admin.execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(admin.identifier(database_)));
    HostDatabaseTest::TearDownTestSuite();
}

void ServerDatabaseTest::SetUp() {
    if (serverName_.isEmpty())
        GTEST_SKIP() << "R207_TEST_PG names no PostgreSQL server";
}

std::unique_ptr<server::ServerConnection> ServerDatabaseTest::connect(const QString& user) {
    return std::make_unique<server::ServerConnection>(
        serverName_, server::ConnectionOverrides{database_, user.toLower(), user.isEmpty() ? QString() : password_});
}

std::unique_ptr<server::ServerConnection> ServerDatabaseTest::connectWithRole(const QString& user) {
    auto connection = connect(user);
    // Both statements run on the connection that is returned, since SET ROLE lasts only for its
    // session.
    connection->execute(QStringLiteral("SELECT orvex_meta.enable_role($1, $2)"), {kRole, rolePassword_});
    connection->execute(QStringLiteral("SET ROLE orvex_user"));
    return connection;
}

QString oracleMessage(const QString& serverMessage) {
    // "ERROR: ORA-01979: missing\nCONTEXT: x" gives "ORA-01979: missing". A message without "ORA-"
    // keeps its own first line.
    const int start = serverMessage.indexOf(QLatin1String("ORA-"));
    const QString rest = start < 0 ? serverMessage : serverMessage.mid(start);
    return rest.section(QLatin1Char('\n'), 0, 0).trimmed();
}

} // namespace hostdb::test
