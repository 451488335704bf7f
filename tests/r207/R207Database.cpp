/*
 * Opens one database connection for the whole suite and hands the tests the default month and the
 * parted reading, both taken from PartedComparison.
 */
#include "R207Database.h"

#include "PartedComparison.h"

#include "data/SessionSetup.h"

#include "db/Database.h"

namespace r207test {

std::unique_ptr<db::Database> R207DatabaseTest::dataBase_;
db::FormatSettings R207DatabaseTest::savedFormats_;

void R207DatabaseTest::SetUpTestSuite() {
    // The base fixture goes first, since the path and passwords used below come from it.
    HostDatabaseTest::SetUpTestSuite();
    // The format settings are shared by the whole program, so the old values are kept for
    // tear-down.
    savedFormats_ = db::formatSettings();
    db::formatSettings().decimalSeparator = QLatin1Char(',');
    db::formatSettings().thousandSeparator = QLatin1Char('.');
    db::formatSettings().shortDatePattern = QStringLiteral("dd/MM/yyyy");

    dataBase_ = std::make_unique<db::Database>();
    dataBase_->setDatabaseName(QStringLiteral("Data_Base"));
    dataBase_->setParams({QStringLiteral("SERVER NAME=") + path_,
                          QStringLiteral("USER NAME=") + hostdb::kUsuarioSupervisor,
                          QStringLiteral("PASSWORD=") + password_});
    const QString role = rolePassword_;
    // Registered before open(), so the session is prepared by the time a test runs its first
    // statement.
    dataBase_->setAfterConnect(
        [role](db::Database&) { setUpSession(QStringLiteral("Data_Base"), hostdb::kRole, role, 1); });
    dataBase_->open();
}

void R207DatabaseTest::TearDownTestSuite() {
    // The connection is released before the base fixture tears down what it set up.
    dataBase_.reset();
    db::formatSettings() = savedFormats_;
    HostDatabaseTest::TearDownTestSuite();
}

hostdb::test::BalanceFilter R207DatabaseTest::month() {
    return reportMonth(options_.today);
}

void R207DatabaseTest::openBalance(db::Query& query, const hostdb::test::BalanceFilter& filter, int pageRows) {
    openParted(query, filter, pageRows);
}

} // namespace r207test
