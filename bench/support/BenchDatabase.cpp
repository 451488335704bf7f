/*
 * Gives the benches a database and a login to it. benchDatabase() takes the one named by --db or
 * makes a demo one, and supervisorLogin() connects with the path and passwords it returns. A demo
 * database lies in the caller's temporary folder, so that folder must outlive the logins to it.
 */
#include "BenchDatabase.h"

#include "hostdb/HostDatabase.h"

#include <QElapsedTimer>
#include <QRandomGenerator>

#include <cstdio>

namespace bench {

namespace {

QString madeUpPassword() {
    // Unquoted role passwords start with a letter.
    QString password(QLatin1Char('P'));
    // Digits alone let the password stand unquoted in a statement such as SET ROLE ... IDENTIFIED
    // BY.
    for (int i = 0; i < 24; ++i)
        password += QString::number(QRandomGenerator::global()->bounded(10));
    return password;
}

} // namespace

QString option(const QStringList& arguments, const QString& name, const QString& fallback) {
    const int at = int(arguments.indexOf(QStringLiteral("--") + name));
    // A name that comes last has no value after it, so it yields the fallback just as a missing
    // one does.
    return at >= 0 && at + 1 < arguments.size() ? arguments.at(at + 1) : fallback;
}

BenchDatabase benchDatabase(const QStringList& arguments, const QTemporaryDir& folder, qint64 defaultBoxes) {
    const QString existing = option(arguments, QStringLiteral("db"));
    // Nothing is created here, so --scale has no effect, and an unset variable gives an empty
    // password.
    if (!existing.isEmpty())
        return {existing, qEnvironmentVariable("ORVEXDB_PASSWORD"), qEnvironmentVariable("ORVEXDB_ROLE_PASSWORD")};

    BenchDatabase database{folder.filePath(QStringLiteral("bench.orvexdb")), madeUpPassword(), madeUpPassword()};
    hostdb::DemoOptions demo;
    demo.boxCount = option(arguments, QStringLiteral("scale"), QString::number(defaultBoxes)).toLongLong();
    QElapsedTimer timer;
    timer.start();
    const hostdb::DemoCounts counts =
        hostdb::createHostDatabase({database.path, database.ownerPassword, database.rolePassword, demo});
    std::printf("created %lld boxes, %lld receivings, %lld traced items in %.1f s\n", counts.lotes, counts.recepcoes,
                counts.rastreados, double(timer.elapsed()) / 1000.0);
    return database;
}

std::unique_ptr<HostLogin> supervisorLogin(const BenchDatabase& database, const QString& alias) {
    const HostLoginSettings settings{database.path, hostdb::kUsuarioSupervisor, 1, 1, alias};
    const ModuleConfig config{database.path, hostdb::kUsuarioSupervisor, database.ownerPassword, hostdb::kRole,
                              database.rolePassword};
    return std::make_unique<HostLogin>(settings, config);
}

} // namespace bench
