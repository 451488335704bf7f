/*
 * Provides the same demo data twice, in a PostgreSQL database and in an embedded database file,
 * and starts the host program on either. demoPair reuses what an earlier run left when its marker
 * is there, and otherwise creates it. The server's marker is a comment on the database and the
 * file's is a ".made" file beside it; both hold the day the data was made, and each is written
 * only after its creation has finished. The server comes first, because its day decides whether
 * the file still matches.
 */
#include "ServerBenchDatabase.h"

#include "BenchDatabase.h"

#include "hostdb/HostDatabase.h"
#include "hostdb/postgres/ServerConnection.h"
#include "hostdb/postgres/ServerHostDatabase.h"

#include "db/embedded/EmbeddedDriver.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <cstdio>
#include <stdexcept>

namespace bench {

namespace {

const QString kMarkerPrefix = QStringLiteral("r207 bench data made on ");

// The superuser's string with another database and, for the host program, without its login.
QString withDatabase(QString connection, const QString& database, bool keepLogin) {
    // With keepLogin false, "host=db1 user=admin dbname=postgres" and the database
    // "r207_bench_1000_1" give "host=db1 dbname=r207_bench_1000_1".
    connection.remove(QRegularExpression(QStringLiteral("\\bdbname=\\S*")));
    if (!keepLogin)
        connection.remove(QRegularExpression(QStringLiteral("\\b(user|passfile|password)=\\S*")));
    return connection.simplified() + QStringLiteral(" dbname=") + database;
}

// Returns the day the named database was made, or an invalid date when it has to be created. It
// connects to the postgres database, since a database cannot be dropped from a connection to
// itself.
QDate serverMadeOn(const QString& superuser, const QString& name) {
    hostdb::server::ServerConnection server(superuser, {QStringLiteral("postgres"), {}, {}});
    if (server.value(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = $1"), {name}).isNull())
        return {};
    const QString comment = server.value(
        QStringLiteral("SELECT shobj_description(oid, 'pg_database') FROM pg_database WHERE datname = $1"), {name});
    if (comment.startsWith(kMarkerPrefix))
        return QDate::fromString(comment.mid(kMarkerPrefix.size()), Qt::ISODate);
    // A creation cut short: made again from the start.
    server.execute(QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(server.identifier(name)));
    return {};
}

// The pair's madeOn must be set before this call: the demo data is laid out relative to that day.
hostdb::HostDatabaseSettings settings(const QString& path, const DemoPair& pair, qint64 boxes, quint64 seed) {
    hostdb::DemoOptions demo;
    demo.boxCount = boxes;
    demo.seed = seed;
    demo.today = pair.madeOn;
    return {path, pair.ownerPassword, pair.rolePassword, demo};
}

void report(const char* what, const hostdb::DemoCounts& counts, const QElapsedTimer& timer) {
    std::printf("created %s: %lld boxes, %lld receivings in %.1f s\n", what, counts.lotes, counts.recepcoes,
                double(timer.elapsed()) / 1000.0);
}

} // namespace

DemoPair demoPair(const QStringList& arguments, qint64 defaultBoxes) {
    // The argument wins over the environment variable.
    const QString superuser = option(arguments, QStringLiteral("pg"), qEnvironmentVariable("R207_BENCH_PG"));
    if (superuser.isEmpty())
        throw std::runtime_error("give the server with --pg CONNINFO or R207_BENCH_PG");
    const QString folder = option(arguments, QStringLiteral("folder"), QDir::tempPath());
    const qint64 boxes = option(arguments, QStringLiteral("scale"), QString::number(defaultBoxes)).toLongLong();
    const quint64 seed = option(arguments, QStringLiteral("seed"), QStringLiteral("1")).toULongLong();
    // Scale and seed are part of the name, so data of different sizes or seeds can exist side by
    // side and is not mistaken for one another.
    const QString name = QStringLiteral("r207_bench_%1_%2").arg(boxes).arg(seed);
    DemoPair pair;
    pair.server = withDatabase(superuser, name, false);
    pair.serverAsSuperuser = withDatabase(superuser, name, true);
    pair.file = QDir(folder).filePath(name + QStringLiteral(".orvexdb"));
    // Fixed passwords unless given, so that a later run can log in to the data it reuses.
    pair.ownerPassword = qEnvironmentVariable("ORVEXDB_PASSWORD", QStringLiteral("Pbench207owner"));
    pair.rolePassword = qEnvironmentVariable("ORVEXDB_ROLE_PASSWORD", QStringLiteral("Pbench207role"));
    pair.madeOn = serverMadeOn(superuser, name);
    QElapsedTimer timer;
    if (!pair.madeOn.isValid()) {
        // Set before the creation, which takes its day from the pair, and kept for the marker, so
        // that a run passing midnight still uses one day.
        pair.madeOn = QDate::currentDate();
        timer.start();
        // The database is created while the arguments are evaluated, so report reads the timer
        // after the work is done.
        report("the server database",
               hostdb::server::createServerHostDatabase(settings(pair.serverAsSuperuser, pair, boxes, seed)), timer);
        hostdb::server::ServerConnection server(superuser, {QStringLiteral("postgres"), {}, {}});
        // COMMENT takes no bound parameters, so the name and the text are quoted into the
        // statement.
        server.execute(
            QStringLiteral("COMMENT ON DATABASE %1 IS %2")
                .arg(server.identifier(name), server.literal(kMarkerPrefix + pair.madeOn.toString(Qt::ISODate))));
    }
    // A missing, empty or unreadable marker never equals the server's day, so the file is then
    // built again. The same happens after the server's data was made anew on another day.
    QFile marker(pair.file + QStringLiteral(".made"));
    if (marker.open(QIODevice::ReadOnly) &&
        QDate::fromString(QString::fromUtf8(marker.readAll()), Qt::ISODate) == pair.madeOn)
        return pair;
    // The marker may still be open for reading, and it is opened again for writing below.
    marker.close();
    // The file's data must be the server's: same scale, seed and day.
    for (const QString& stale : QDir(folder).entryList({name + QStringLiteral(".orvexdb*")}))
        QFile::remove(QDir(folder).filePath(stale));
    db::embedded::installDriver();
    timer.start();
    report("the database file", hostdb::createHostDatabase(settings(pair.file, pair, boxes, seed)), timer);
    // Written last, so a creation that fails leaves no marker and the next run starts the file
    // afresh.
    if (!marker.open(QIODevice::WriteOnly) || marker.write(pair.madeOn.toString(Qt::ISODate).toUtf8()) < 0)
        throw std::runtime_error("cannot write " + marker.fileName().toStdString());
    return pair;
}

// Returns as soon as the program has started; the caller owns the process and waits for its end.
// The database argument chooses between the server and the file.
std::unique_ptr<QProcess> startHostReport(const QString& program, const QString& database, const DemoPair& pair,
                                          const QString& pdf) {
    auto host = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("R207_MODULE_CONFIG"), pdf + QStringLiteral(".none"));
    environment.insert(QStringLiteral("R207_PASSWORD"), pair.ownerPassword);
    environment.insert(QStringLiteral("R207_ROLE_PASSWORD"), pair.rolePassword);
    host->setProcessEnvironment(environment);
    // Errors and normal output arrive in one stream, so the caller has only one to read.
    host->setProcessChannelMode(QProcess::MergedChannels);
    // The period covers the 30 days before the data was made and that day itself. It is counted
    // from madeOn and not from today, so reused data gives the same report on a later day.
    host->start(program,
                {QStringLiteral("--db"), database, QStringLiteral("--user"), hostdb::kUsuarioSupervisor,
                 QStringLiteral("--pdf"), pdf, QStringLiteral("--from"), pair.madeOn.addDays(-30).toString(Qt::ISODate),
                 QStringLiteral("--to"), pair.madeOn.toString(Qt::ISODate), QStringLiteral("--base"),
                 pair.madeOn.toString(Qt::ISODate)});
    if (!host->waitForStarted())
        throw std::runtime_error("cannot start " + program.toStdString());
    return host;
}

} // namespace bench
