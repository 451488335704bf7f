// Walks a 1,000,000-row join through the query layer (embedded driver, row store, fields) and the
// same statement through the SQLite C API, in the same run and on the same file, and prints the
// times and their ratio. The layer walks twice: forward-only, as a printed report and an export
// read their rows, and keeping every row for First and bookmarks, as a grid does. The baseline is
// timed twice too: building the Qt values a Qt program needs (QString for text), and reading raw C
// values only.
#include "db/Database.h"
#include "db/Query.h"
#include "db/embedded/DatabaseAdmin.h"
#include "db/embedded/EmbeddedDriver.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int lotRows = 1000000;
constexpr int productRows = 5000;
const QString owner = QStringLiteral("BENCH");
const QString ownerPassword = QStringLiteral("bench-only");
const QString statement = QStringLiteral(
    "SELECT l.id, l.peso, p.codigo, p.nome FROM lote l, produto p WHERE p.codigo = l.codigo_produto");

void buildDatabase(const QString& path) {
    db::embedded::DatabaseAdmin::createDatabase(path, owner, ownerPassword);
    db::embedded::DatabaseAdmin admin(path, owner, ownerPassword);
    admin.runStatements({QStringLiteral("CREATE TABLE produto (codigo NUMBER(10) PRIMARY KEY, nome VARCHAR2(40))"),
                         QStringLiteral("CREATE TABLE lote (id NUMBER(10), codigo_produto NUMBER(10), peso NUMBER(12,3))")});
    admin.begin();
    auto product = admin.prepare(QStringLiteral("INSERT INTO produto VALUES (:codigo, :nome)"));
    for (int code = 1; code <= productRows; ++code) {
        product->bind(0, QVariant(qlonglong(code)));
        product->bind(1, QVariant(QStringLiteral("PRODUTO %1").arg(code)));
        product->execute();
    }
    auto lot = admin.prepare(QStringLiteral("INSERT INTO lote VALUES (:id, :produto, :peso)"));
    for (int id = 1; id <= lotRows; ++id) {
        lot->bind(0, QVariant(qlonglong(id)));
        lot->bind(1, QVariant(qlonglong(id % productRows + 1)));
        lot->bind(2, QVariant(double(id % 997) / 8.0));
        lot->execute();
    }
    admin.commit();
}

// Checksums keep the compiler from dropping the reads. The database is connected beforehand, as
// the module's always is (it runs on the host's session): logging in checks a password hash,
// which is no part of walking rows.
double walkLayer(bool forwardOnly) {
    db::Query query;
    query.setForwardOnly(forwardOnly);
    query.setDatabaseName(QStringLiteral("BENCH"));
    query.sql().add(statement);
    query.open();
    const db::Field id = query.fieldByName(QStringLiteral("ID"));
    const db::Field weight = query.fieldByName(QStringLiteral("PESO"));
    const db::Field code = query.fieldByName(QStringLiteral("CODIGO"));
    const db::Field name = query.fieldByName(QStringLiteral("NOME"));
    double sum = 0;
    for (; !query.eof(); query.next())
        sum += double(id.asInteger()) + weight.asFloat() + double(code.asInteger()) + double(name.asString().size());
    return sum;
}

double walkSqlite(const QString& path, bool qtValues) {
    sqlite3* connection = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &connection, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* select = nullptr;
    if (sqlite3_prepare_v2(connection, statement.toUtf8().constData(), -1, &select, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "baseline: %s\n", sqlite3_errmsg(connection));
        std::exit(1);
    }
    double sum = 0;
    while (sqlite3_step(select) == SQLITE_ROW) {
        sum += double(sqlite3_column_int64(select, 0)) + sqlite3_column_double(select, 1) +
               double(sqlite3_column_int64(select, 2));
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select, 3));
        const int bytes = sqlite3_column_bytes(select, 3);
        sum += qtValues ? double(QString::fromUtf8(text, bytes).size()) : double(bytes);
    }
    sqlite3_finalize(select);
    sqlite3_close(connection);
    return sum;
}

// The walks take turns, round after round, so that a busy spell of the machine touches all of them
// alike; each keeps its best time.
struct Walk {
    std::function<double()> run;
    double best = 1e300;
    double checksum = 0;
};

void timeInTurns(int rounds, std::vector<Walk*> walks) {
    for (int round = 0; round < rounds; ++round)
        for (Walk* walk : walks) {
            QElapsedTimer timer;
            timer.start();
            walk->checksum = walk->run();
            walk->best = std::min(walk->best, double(timer.nsecsElapsed()) / 1e6);
        }
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    db::embedded::installDriver();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("walk.db"));
    buildDatabase(path);

    db::Database database;
    database.setDatabaseName(QStringLiteral("BENCH"));
    database.setParams({QStringLiteral("SERVER NAME=") + path, QStringLiteral("USER NAME=") + owner,
                        QStringLiteral("PASSWORD=") + ownerPassword});
    database.open();

    Walk forwardWalk{[] { return walkLayer(true); }};
    Walk keepingWalk{[] { return walkLayer(false); }};
    Walk qtWalk{[&] { return walkSqlite(path, true); }};
    Walk rawWalk{[&] { return walkSqlite(path, false); }};
    timeInTurns(5, {&forwardWalk, &keepingWalk, &qtWalk, &rawWalk});
    const double forward = forwardWalk.best, keeping = keepingWalk.best;
    const double baselineQt = qtWalk.best, baselineRaw = rawWalk.best;

    QTextStream out(stdout);
    out << "rows: " << lotRows << " (join of lote with produto)\n";
    out << "query layer forward-only, open and walk: " << forward << " ms\n";
    out << "query layer keeping rows, open and walk: " << keeping << " ms\n";
    out << "SQLite C API, Qt values:                 " << baselineQt << " ms\n";
    out << "SQLite C API, raw values:                " << baselineRaw << " ms\n";
    out << "ratio forward-only / C API with Qt values: " << forward / baselineQt << " (goal at most 1.15)\n";
    out << "ratio keeping rows / C API with Qt values: " << keeping / baselineQt << '\n';
    out << "ratio forward-only / C API raw:            " << forward / baselineRaw << '\n';
    for (const Walk* walk : {&forwardWalk, &keepingWalk})
        if (walk->checksum != qtWalk.checksum)
            out << "warning: checksums differ (" << walk->checksum << " vs " << qtWalk.checksum << ")\n";
    return 0;
}
