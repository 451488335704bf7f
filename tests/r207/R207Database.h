#pragma once
// The host fixture's demo database reached as "Data_Base", logged in as the supervisor with the
// session prepared as the host prepares it, so the report's own statements run unchanged. The
// suite works with Brazilian separators, as the plant's workstations do.

#include "ExpectedBalance.h"
#include "HostDatabaseFixture.h"

#include "db/FormatSettings.h"
#include "support/ScriptedResponder.h"

#include <memory>
#include <optional>

namespace db {
class Database;
class Query;
} // namespace db

namespace r207test {

class R207DatabaseTest : public hostdb::test::HostDatabaseTest {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();

    static std::vector<hostdb::test::BalanceRow> expected(const hostdb::test::BalanceFilter& filter) {
        return hostdb::test::expectedBalance(*rows_, filter);
    }
    // The report's default month: company 1, the last thirty days, today as base date.
    static hostdb::test::BalanceFilter month();
    // Stages the filter's lists and runs the balance query procedure as the form's action does, on a
    // query with the parted text. A page of pageRows lines: the default few read a report in many parts.
    static void openBalance(db::Query& query, const hostdb::test::BalanceFilter& filter, int pageRows = 3);

    support::ScriptedResponder responder;

private:
    static std::unique_ptr<db::Database> dataBase_;
    static db::FormatSettings savedFormats_;
};

} // namespace r207test
