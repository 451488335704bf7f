// Times "orvexdb create FILE --demo --scale N" (a whole program run: catalog, users, demo rows)
// against a plain program's floor: the same rows, held ready in memory, written into the same tables
// with the same indexes through the SQLite C API, in one transaction. Runs take turns round after
// round, so that a busy spell of a shared machine touches each alike, and each keeps its best time.
// With --before PROGRAM another build's orvexdb (say, the main branch's) takes its turn too, for a
// before-and-after in the same run.
//
//     demo_data_bench [--scale BOXES] [--rounds N] [--before PROGRAM]
#include "hostdb/DemoGenerator.h"
#include "hostdb/DemoTables.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <vector>

namespace {

using hostdb::DemoTable;
using hostdb::DemoValue;

// Returns the argument after the first occurrence of the name, or the fallback if the name is
// absent or comes last. The next argument is taken as it stands: "--scale --rounds 3" gives
// "--rounds" as the scale, which converts to 0 and makes main print the usage.
QString option(const QStringList& arguments, const char* name, const QString& fallback) {
    const auto at = arguments.indexOf(QLatin1String(name));
    return at >= 0 && at + 1 < arguments.size() ? arguments.at(at + 1) : fallback;
}

// Takes the part after the first dot, in capitals, so "a.b" becomes "B". The case matters in
// definitionsOf, where SQLite compares the name with tbl_name exactly.
QString tableOf(DemoTable table) {
    return hostdb::demoTableName(table).section(QLatin1Char('.'), 1).toUpper();
}

// The generated rows as a plain program would hold them ready: per table, one stream of its values,
// each a type byte and its bytes. Made before any timing, through the same table rows as our writers
// get, so both write the same values.
class PlainRows : public hostdb::DemoTableSink {
public:
    // The tag decides what follows it: nothing for Null, eight bytes for Integer and Real, a
    // four-byte length and then the data for Text and Blob. writePlain decodes this same layout,
    // so the two must change together.
    enum Type : char { Null, Integer, Real, Text, Blob };
    std::vector<QByteArray> streams = std::vector<QByteArray>(hostdb::kDemoTableCount);
    // The streams hold no mark between rows, so the reader needs this count to know when a table
    // ends.
    std::vector<qint64> rowCounts = std::vector<qint64>(hostdb::kDemoTableCount);

protected:
    // Appends one row to its table's stream. The integer 7, a null and the text "AB" take 9 + 1 +
    // 7 = 17 bytes. The values must match demoTableColumns in number and order, since writePlain
    // splits the stream into rows by the column count alone.
    void write(DemoTable table, const std::vector<DemoValue>& values) override {
        QByteArray& out = streams[table];
        for (const DemoValue& value : values) {
            switch (value.kind) {
            case DemoValue::Kind::Null:
                out += char(Null);
                break;
            case DemoValue::Kind::Integer:
                out += char(Integer);
                // Raw bytes in the machine's own order are enough, because the stream is read back
                // by the same process.
                out.append(reinterpret_cast<const char*>(&value.integer), sizeof value.integer);
                break;
            case DemoValue::Kind::Real:
                out += char(Real);
                out.append(reinterpret_cast<const char*>(&value.real), sizeof value.real);
                break;
            case DemoValue::Kind::Text:
            case DemoValue::Kind::Bytes: {
                // Text and bytes share one layout; the tag is what later chooses between binding
                // text and binding a blob.
                out += char(value.kind == DemoValue::Kind::Text ? Text : Blob);
                const auto size = qint32(value.data.size());
                out.append(reinterpret_cast<const char*>(&size), sizeof size);
                out += value.data;
                break;
            }
            }
        }
        ++rowCounts[table];
    }
};

// Accepts DONE and ROW besides OK, so one helper serves opening, preparing and executing as well
// as stepping. Anything else becomes an exception that main prints before it exits with 1.
void check(sqlite3* db, int rc, const char* what) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(db));
}

// The demo tables' definitions and indexes as our program wrote them into its schema files.
QStringList definitionsOf(const QString& path) {
    QStringList definitions;
    for (int t = 0; t < hostdb::kDemoTableCount; ++t) {
        const DemoTable table = DemoTable(t);
        // Each schema has a file of its own, named after the database's path, a dot and the part
        // of the table name before its dot.
        const QString file = path + QLatin1Char('.') + hostdb::demoTableName(table).section(QLatin1Char('.'), 0, 0);
        sqlite3* db = nullptr;
        check(db, sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr), "open");
        sqlite3_stmt* select = nullptr;
        // Matching on tbl_name finds the table together with its indexes. Indexes SQLite makes
        // itself for keys have no SQL and come back with the table, so they are skipped. The test
        // for 'index' sorts as 0 or 1, which puts a table ahead of its indexes so that the list
        // can be replayed in order.
        check(db,
              sqlite3_prepare_v2(db,
                                 "SELECT sql FROM sqlite_master WHERE tbl_name = ?1 AND sql IS NOT NULL"
                                 " ORDER BY type = 'index', name",
                                 -1, &select, nullptr),
              "read definitions");
        const QByteArray name = tableOf(table).toUtf8();
        sqlite3_bind_text(select, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        while (sqlite3_step(select) == SQLITE_ROW)
            definitions << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(select, 0)));
        sqlite3_finalize(select);
        sqlite3_close(db);
    }
    return definitions;
}

// The plain program: the tables, then every row through one prepared INSERT per table, one commit.
void writePlain(const QString& path, const QStringList& definitions, const PlainRows& rows) {
    sqlite3* db = nullptr;
    check(db, sqlite3_open(path.toUtf8().constData(), &db), "open");
    // The indexes exist before the first row, so their upkeep is part of each insert and of the
    // time measured.
    for (const QString& definition : definitions)
        check(db, sqlite3_exec(db, definition.toUtf8().constData(), nullptr, nullptr, nullptr), "create");
    // Without an explicit transaction SQLite would commit after each insert, and the time would be
    // mostly that of the commits.
    check(db, sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), "begin");
    for (int t = 0; t < hostdb::kDemoTableCount; ++t) {
        const QStringList columns = hostdb::demoTableColumns(DemoTable(t));
        QStringList placeholders;
        // Numbered from 1 like the bind calls below: three columns give ?1,?2,?3.
        for (int i = 1; i <= columns.size(); ++i)
            placeholders << QStringLiteral("?%1").arg(i);
        const QByteArray sql =
            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(tableOf(DemoTable(t)), columns.join(QLatin1Char(',')), placeholders.join(QLatin1Char(',')))
                .toUtf8();
        sqlite3_stmt* insert = nullptr;
        check(db, sqlite3_prepare_v2(db, sql.constData(), -1, &insert, nullptr), "prepare");
        // Moves through the table's stream without going back. Each branch below must advance it
        // by exactly the bytes write() appended, or all later values would be misread.
        const char* at = rows.streams[size_t(t)].constData();
        for (qint64 row = 0; row < rows.rowCounts[size_t(t)]; ++row) {
            for (int column = 1; column <= columns.size(); ++column) {
                const char type = *at++;
                if (type == PlainRows::Null) {
                    sqlite3_bind_null(insert, column);
                } else if (type == PlainRows::Integer || type == PlainRows::Real) {
                    qint64 integer = 0;
                    double real = 0;
                    // Copied rather than read through a cast pointer, because values in the stream
                    // are not aligned. The cast to void* gives both sides of the conditional one
                    // type.
                    std::memcpy(type == PlainRows::Integer ? static_cast<void*>(&integer) : &real, at, 8);
                    at += 8;
                    if (type == PlainRows::Integer)
                        sqlite3_bind_int64(insert, column, integer);
                    else
                        sqlite3_bind_double(insert, column, real);
                } else {
                    qint32 size = 0;
                    std::memcpy(&size, at, sizeof size);
                    at += sizeof size;
                    // SQLITE_STATIC spares a copy: the bytes belong to rows, which stays unchanged
                    // until the statement is finalized. An empty value still has a non-null
                    // pointer, so it is stored as empty and not as NULL.
                    if (type == PlainRows::Text)
                        sqlite3_bind_text(insert, column, at, size, SQLITE_STATIC);
                    else
                        sqlite3_bind_blob(insert, column, at, size, SQLITE_STATIC);
                    at += size;
                }
            }
            check(db, sqlite3_step(insert), "insert");
            // Makes the statement ready for the next row. Old bindings survive a reset, but the
            // loop binds each column anew, nulls included.
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
    }
    check(db, sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), "commit");
    sqlite3_close(db);
}

// One run of an orvexdb program, which must succeed.
void createWith(const QString& program, const QString& path, qint64 boxes) {
    // The child gets this process's environment with both passwords added, so they do not appear
    // among its arguments.
    QProcess run;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ORVEXDB_PASSWORD"), QStringLiteral("bench-only-1"));
    environment.insert(QStringLiteral("ORVEXDB_ROLE_PASSWORD"), QStringLiteral("BenchOnly1"));
    run.setProcessEnvironment(environment);
    run.start(program, {QStringLiteral("create"), path, QStringLiteral("--demo"), QStringLiteral("--scale"),
                        QString::number(boxes)});
    // The -1 removes the usual limit of 30 seconds, which a large scale could exceed. A program
    // that cannot be started fails the first test, so its exit code is not consulted.
    if (!run.waitForFinished(-1) || run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0)
        throw std::runtime_error(QStringLiteral("%1 failed: %2")
                                     .arg(program, QString::fromLocal8Bit(run.readAllStandardError()))
                                     .toStdString());
}

// The wildcard also takes the files named after the database with a suffix, such as its schema
// files. Contestants share one path, so anything left behind would meet the next one.
void removeDatabase(const QString& path) {
    QDir folder = QFileInfo(path).dir();
    for (const QString& file : folder.entryList({QFileInfo(path).fileName() + QLatin1Char('*')}, QDir::Files))
        folder.remove(file);
}

// Returns -1 when the table cannot be read. As main insists on at least one box, that can never
// pass for the right count. Finalizing a null statement does nothing, so the failed case needs no
// branch.
qint64 boxesIn(const QString& lotTableFile) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(lotTableFile.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* count = nullptr;
    qint64 boxes = -1;
    if (sqlite3_prepare_v2(db, "SELECT count(*) FROM LOTE_ENTRADA", -1, &count, nullptr) == SQLITE_OK &&
        sqlite3_step(count) == SQLITE_ROW)
        boxes = sqlite3_column_int64(count, 0);
    sqlite3_finalize(count);
    sqlite3_close(db);
    return boxes;
}

struct Contestant {
    QString name;
    std::function<void(const QString& path)> run;
    QString lotsFileSuffix; // where its boxes are, after the database's path
    // Starts higher than a real run can take, so the first time replaces it.
    double best = 1e300;
};

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    const qint64 boxes = option(arguments, "--scale", QStringLiteral("1000000")).toLongLong();
    const int rounds = option(arguments, "--rounds", QStringLiteral("3")).toInt();
    const QString before = option(arguments, "--before", {});
    // Text that is not a number has become 0 by now, so it is refused here along with zero and
    // negative values.
    if (boxes < 1 || rounds < 1) {
        std::fprintf(stderr, "usage: demo_data_bench [--scale BOXES] [--rounds N] [--before PROGRAM]\n");
        return 2;
    }
    try {
        const QTemporaryDir folder;
        // The program's own defaults: the same seed, and today as the day the data ends.
        hostdb::DemoOptions demo;
        demo.boxCount = boxes;
        PlainRows rows;
        // Done ahead of the timing, so the plain writer is charged for writing the rows and not
        // for making them. The programs generate theirs inside their timed run.
        hostdb::generateDemoData(demo, rows);
        // Filled by the orvexdb contestant in the first round and read by the plain writer after
        // it. The plain writer must therefore stay behind it in the list, or it would have no
        // tables to insert into.
        QStringList definitions;

        std::vector<Contestant> contestants;
        if (!before.isEmpty())
            contestants.push_back({QStringLiteral("before: ") + before,
                                   [&](const QString& path) { createWith(before, path, boxes); },
                                   QStringLiteral(".orvex_pcp")});
        contestants.push_back({QStringLiteral("orvexdb create --demo"),
                               [&](const QString& path) {
                                   createWith(QStringLiteral(ORVEXDB_PROGRAM), path, boxes);
                                   if (definitions.isEmpty())
                                       definitions = definitionsOf(path);
                               },
                               QStringLiteral(".orvex_pcp")});
        // Has no suffix because the plain writer puts all tables into the one file at the path
        // itself.
        contestants.push_back({QStringLiteral("plain SQLite C API writer"),
                               [&](const QString& path) { writePlain(path, definitions, rows); }, QString()});

        for (int round = 0; round < rounds; ++round) {
            for (Contestant& contestant : contestants) {
                const QString path = folder.filePath(QStringLiteral("demo.db"));
                QElapsedTimer timer;
                timer.start();
                contestant.run(path);
                // Taken before the boxes are counted and the files removed, so neither adds to the
                // time.
                const double seconds = double(timer.nsecsElapsed()) / 1e9;
                contestant.best = std::min(contestant.best, seconds);
                // A contestant that wrote fewer or more boxes did different work, so the whole
                // comparison stops instead of printing its time.
                if (boxesIn(path + contestant.lotsFileSuffix) != boxes)
                    throw std::runtime_error(contestant.name.toStdString() + " wrote another number of boxes");
                removeDatabase(path);
                std::printf("round %d  %-40s %8.2f s\n", round + 1, qPrintable(contestant.name), seconds);
                // Shows each result at once even when the output goes to a pipe or a file, where
                // it would otherwise wait in the buffer.
                std::fflush(stdout);
            }
        }

        // Relies on the plain writer being the last one added. Its best time is the divisor below:
        // 5.0 s against 2.0 s prints as 2.50x.
        const double plain = contestants.back().best;
        std::printf("\n%lld boxes; best of %d rounds, taken in turns\n", boxes, rounds);
        // The goal is printed for names that start with "orvexdb". The other build's name starts
        // with "before: ", so it gets a ratio but no goal, whatever its path.
        for (const Contestant& contestant : contestants)
            std::printf("%-40s %8.2f s  %5.2fx the plain writer%s\n", qPrintable(contestant.name), contestant.best,
                        contestant.best / plain,
                        contestant.name.startsWith(QLatin1String("orvexdb")) ? " (goal at most 2.5x)" : "");
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
