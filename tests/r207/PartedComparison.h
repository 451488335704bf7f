#pragma once
// The balance query read in parts set against the host's single statement on the database behind
// "Data_Base", whichever engine serves it: the form's filter combinations, the rows both return,
// and the lists staged meanwhile.

#include "DemoRowsCollector.h"
#include "ExpectedBalance.h"

#include <QList>
#include <QStringList>

#include <functional>
#include <vector>

class BalanceProgress;

namespace db {
class Query;
}

namespace r207test {

// The report's default month: company 1, the thirty days up to today, today as base date.
hostdb::test::BalanceFilter reportMonth(const QDate& today);

// Replaces the list staged under the key; no list clears it.
void stage(int key, const std::optional<QSet<qint64>>& values);
// The values staged under the key, ascending.
QList<double> staged(int key);
// Stages the filter's lists and runs the balance query procedure, as the form's action does, on a
// query with the parted text; a page of pageRows lines. progress: the layout's, when one shows it.
void openParted(db::Query& query, const hostdb::test::BalanceFilter& filter, int pageRows,
                BalanceProgress* progress = nullptr);

struct FilterCase {
    const char* name;
    hostdb::test::BalanceFilter filter;
};
// Every product, a list edged by products without lines (and a code no product has), a list of one
// product, a SIF list, a certificate type, a type and number, longer periods up to every receiving
// (whose first parts are read from their products); base is the month.
std::vector<FilterCase> formFilterCases(const hostdb::test::BalanceFilter& base,
                                        const hostdb::test::DemoRowsCollector& demo);

// For each case: the parted reading (many parts: a page of a few lines) returns the single
// statement's rows, in its order (rows tied on every key of the order as a set), and leaves the
// user's staged list as it was.
void expectPartsReadTheSingleStatementsRows(const std::vector<FilterCase>& cases);

// Reads the month in parts inside an action and gives the action up once the first part is read, as
// Esc or "Cancelar" does: the next part's statement stops with StatementCancelled, no later part
// starts, and the session serves the next reading. Returns the products read when it stopped.
int readMonthGivingUpAfterTheFirstPart(const hostdb::test::BalanceFilter& month);

// Another session commits one more box for the month's last product while the month is read in
// parts, after the first part and before the rest: the action's rows are the single statement's
// before the box, and the next action's show it. otherSession runs a statement on that session and
// commits it; it runs on a thread of its own, which on a database file waits for the action's end
// (commitWaitsForTheAction). The box is taken away again at the end.
void expectPartsReadOneSnapshot(const hostdb::test::BalanceFilter& month,
                                const std::function<void(const QString& sql)>& otherSession,
                                bool commitWaitsForTheAction);

} // namespace r207test
