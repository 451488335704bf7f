// balance_query_bench [--scale BOXES] [--runs N] [--days D] [--db PATH]
//
// Builds a demo database of BOXES boxes (timed) or, with --db, uses one made by "orvexdb create"
// (passwords from ORVEXDB_PASSWORD and ORVEXDB_ROLE_PASSWORD); then runs the balance report's statement, exactly
// as the report holds it with both certificate sections off, through the query layer, and the
// fastest SQLite statement we could write for the same rows on the same indexes, N times each,
// alternating. Prints the best and median times of both, their ratio, and the query plans.

#include "BenchDatabase.h"
#include "HandWrittenBalance.h"
#include "LayerBalance.h"

#include "hostdb/HostDatabase.h"

#include "db/Database.h"
#include "db/Query.h"
#include "db/embedded/EmbeddedConnection.h"
#include "db/embedded/EmbeddedDriver.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

#include <sqlite3.h>

#include <algorithm>
#include <stdexcept>

namespace {

using bench::readBalanceQuery;
using bench::Rows;
using bench::runLayer;
using bench::sameRows;
using bench::Timing;

// One stream serves the helpers and main alike, so times, plans and a failure message come out in
// the order they were written.
QTextStream out(stdout);

// Runs the baseline for company 1 and keeps columns 8, 9 and 11 under a key of column 4 and the
// text of column 7, the form sameRows compares. A later row with the same key replaces the earlier
// one. Preparing the statement is part of the call, so main's timing includes it.
Rows runSqlite(sqlite3* handle, const QDate& inicio, const QDate& fim, const QDate& base) {
    sqlite3_stmt* statement = baseline::prepareBalance(handle, 1, inicio, fim, base);
    Rows rows;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        // Touches each column, even those not kept below, so that a row costs one call per column
        // of the full result.
        for (int i = 0; i < sqlite3_column_count(statement); ++i)
            sqlite3_column_value(statement, i);
        // SQLite owns this text and may drop it at the next step, so fromUtf8 copies it into the
        // key first. A NULL gives a null QString, which compares equal to an empty one.
        const auto producao = reinterpret_cast<const char*>(sqlite3_column_text(statement, 7));
        rows[{sqlite3_column_int64(statement, 4), QString::fromUtf8(producao)}] = {
            sqlite3_column_double(statement, 8), sqlite3_column_double(statement, 9),
            sqlite3_column_double(statement, 11)};
    }
    // The statement has to go before main closes the handle, because sqlite3_close refuses while
    // statements are still open.
    sqlite3_finalize(statement);
    return rows;
}

// EXPLAIN QUERY PLAN makes SQLite describe the statement instead of running it, so its parameters
// can stay unbound. If it cannot be prepared, SQLite's message is printed and the benchmark
// carries on.
void printPlan(sqlite3* handle, const QByteArray& sql, const char* title) {
    out << title << ":\n";
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(handle, "EXPLAIN QUERY PLAN " + sql, -1, &statement, nullptr) != SQLITE_OK) {
        out << "  (no plan: " << sqlite3_errmsg(handle) << ")\n";
        return;
    }
    // Column 1 is the parent step's id and column 3 the description. A step with parent 0 gets two
    // spaces and a nested one four, however deep it lies.
    while (sqlite3_step(statement) == SQLITE_ROW)
        out << "  " << QString(sqlite3_column_int(statement, 1) > 0 ? QStringLiteral("  ") : QString())
            << reinterpret_cast<const char*>(sqlite3_column_text(statement, 3)) << '\n';
    sqlite3_finalize(statement);
}

// The plan SQLite chose for the layer's translation of the report's statement, asked of a session
// of the embedded server itself so that its functions and schemas are in place.
void printLayerPlan(const QString& path, const QString& ownerPassword, const QString& rolePassword,
                    const QString& text) {
    auto connection = db::createDriver(QStringLiteral("ORACLE"))
                          ->connect({{QStringLiteral("SERVER NAME"), path},
                                     {QStringLiteral("USER NAME"), hostdb::kOwner},
                                     {QStringLiteral("PASSWORD"), ownerPassword}});
    // Both translation() and handle() are called on the embedded type, so for a connection of
    // another kind the plan is left out without a message.
    auto* session = dynamic_cast<db::embedded::EmbeddedConnection*>(connection.get());
    if (!session)
        return;
    // This session is separate from the one main opened, so the role is set here again before the
    // text is translated.
    session->prepare(QStringLiteral("SET ROLE ORVEX_USER IDENTIFIED BY ") + rolePassword)->execute();
    const auto translation = session->translation(text);
    // Explains the first translated step. With no steps, value(0) yields an empty statement, which
    // printPlan reports as having no plan.
    printPlan(session->handle(), translation->steps.value(0), "plan of the layer's translation");
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    const QStringList args = application.arguments();
    // Text that is not a number becomes 0 and is raised to 1, so each Timing holds at least one
    // time when best and median are asked for.
    const int runs = std::max(1, bench::option(args, QStringLiteral("runs"), QStringLiteral("5")).toInt());
    const int days = bench::option(args, QStringLiteral("days"), QStringLiteral("30")).toInt();

    try {
        db::embedded::installDriver();
        // Declared ahead of the database so that it is destroyed after it, and the folder outlives
        // the connection.
        QTemporaryDir dir;
        const bench::BenchDatabase created = bench::benchDatabase(args, dir);
        const QString& path = created.path;
        const QString& ownerPassword = created.ownerPassword;
        const QString& rolePassword = created.rolePassword;
        QElapsedTimer timer;
        timer.start();

        db::Database database;
        database.setDatabaseName(QStringLiteral("Data_Base"));
        database.setParams({QStringLiteral("SERVER NAME=") + path, QStringLiteral("USER NAME=") + hostdb::kOwner,
                            QStringLiteral("PASSWORD=") + ownerPassword});
        // Must be registered before open(), which triggers it: the role and the NLS settings are
        // then in place before the report's statement first runs.
        database.setAfterConnect([&](db::Database&) {
            db::Query setup;
            setup.setDatabaseName(QStringLiteral("Data_Base"));
            setup.sql().setText(QStringLiteral("SET ROLE ORVEX_USER IDENTIFIED BY ") + rolePassword);
            setup.execSQL();
            setup.sql().setText(QStringLiteral("BEGIN ORVEX.SET_NLS_PARAMETERS; END;"));
            setup.execSQL();
        });
        database.open();

        sqlite3* handle = baseline::openBalanceDatabase(path);
        // Our sessions sort with helper threads; the statement is also timed with as many.
        const int helperThreads = db::embedded::EmbeddedConnection::sorterHelperThreads();
        sqlite3* threadedHandle = baseline::openBalanceDatabase(path, helperThreads);

        const QString text = readBalanceQuery(QStringLiteral(BALANCE_QUERY_SQL));
        // The date is read once, so all runs cover the same period even across midnight. With 30
        // days, a run on 31 March starts at 1 March.
        const QDate fim = QDate::currentDate();
        const QDate inicio = fim.addDays(-days);
        Rows layerRows, handRows;
        // Each round times the layer, the plain handle and the threaded handle in turn. The timer
        // restarts after each result is stored, so that bookkeeping is not counted. The rows of
        // the last round stay in layerRows and handRows for the comparison below; those of the
        // threaded run are dropped.
        const auto measure = [&](const char* environment) {
            Timing layer, hand, threaded;
            for (int run = 0; run < runs; ++run) {
                timer.restart();
                layerRows = runLayer(QStringLiteral("Data_Base"), text, inicio, fim, fim);
                layer.ms.push_back(double(timer.nsecsElapsed()) / 1e6);
                timer.restart();
                handRows = runSqlite(handle, inicio, fim, fim);
                hand.ms.push_back(double(timer.nsecsElapsed()) / 1e6);
                timer.restart();
                runSqlite(threadedHandle, inicio, fim, fim);
                threaded.ms.push_back(double(timer.nsecsElapsed()) / 1e6);
            }
            out << environment << ":\n";
            out << "  through the layer:   best " << layer.best() << " ms, median " << layer.median() << " ms\n";
            out << "  hand-written SQLite: best " << hand.best() << " ms, median " << hand.median() << " ms\n";
            // Bests of 120 ms and 100 ms give 1.2, just within the target.
            out << "  ratio (best): " << layer.best() / hand.best() << "  (target <= 1.2)\n";
            out << "  hand-written SQLite sorting with the session's " << helperThreads << " helper thread(s): best "
                << threaded.best() << " ms, median " << threaded.median() << " ms; ratio (best) "
                << layer.best() / threaded.best() << "\n";
        };
        out << "period " << inicio.toString(Qt::ISODate) << " .. " << fim.toString(Qt::ISODate) << ", company 1, "
            << runs << " runs each, alternating\n";
        // The joined label is a temporary that lives until this call returns, long enough for
        // measure to print it.
        measure(("TZ " + qgetenv("TZ")).constData());
        out << layerRows.size() << " rows through the layer, " << handRows.size() << " by hand\n";
        printLayerPlan(path, ownerPassword, rolePassword, text);
        printPlan(handle, baseline::handWrittenBalanceSql, "plan of the hand-written statement");
        sqlite3_close(handle);
        sqlite3_close(threadedHandle);
        database.close();
        // Compared last, so the times and plans are already printed when a mismatch turns the exit
        // code to 1.
        if (!sameRows(layerRows, handRows)) {
            out << "the two statements disagree\n";
            return 1;
        }
        out << "both statements return the same rows\n";
        return 0;
    } catch (const std::exception& error) {
        out << "failed: " << error.what() << '\n';
        return 1;
    }
}
