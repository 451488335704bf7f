#pragma once
// The demo database twice, made with the same options and passwords: as a file (the embedded
// fixture) and on the test server named by R207_TEST_PG, in a database of its own that is dropped
// at the end. Without R207_TEST_PG every test is skipped.

#include "HostDatabaseFixture.h"

#include "hostdb/postgres/ServerConnection.h"

#include <memory>

namespace hostdb::test {

class ServerDatabaseTest : public HostDatabaseTest {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;

    // A connection to the server database as user (the test's superuser when empty), which for a
    // login role is the password every demo user has.
    static std::unique_ptr<server::ServerConnection> connect(const QString& user = {});
    // Logged in as user, role ORVEX_USER enabled with its password and set, as the driver does it.
    static std::unique_ptr<server::ServerConnection> connectWithRole(const QString& user);

    static QString serverName_; // R207_TEST_PG
    static QString database_;
};

// The Oracle error at the start of a server message's first line ("ORA-20002: ..."), or the line.
QString oracleMessage(const QString& serverMessage);

} // namespace hostdb::test
