#pragma once
// A suite of runs of the host program without a display on a plant database of its own on the test
// server (R207_TEST_PG), next to a database file made with the same demo options. Skipped without
// a server.

#include "hostdb/HostDatabase.h"
#include "hostdb/postgres/ServerConnection.h"
#include "hostdb/postgres/ServerHostDatabase.h"

#include "db/embedded/EmbeddedDriver.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <memory>

struct HostRun {
    int exitCode = -1; // the signal's number when signalled
    bool signalled = false;
    QString out;
    QString errors;
};

class ServerRun : public ::testing::Test {
protected:
    static void SetUpTestSuite() { setUpOn(qEnvironmentVariable("R207_TEST_PG")); }
    // The suite's databases on the server named by a superuser's connection string.
    static void setUpOn(const QString& superuser) {
        server = superuser;
        if (server.isEmpty())
            return;
        folder = new QTemporaryDir;
        password = QStringLiteral("P") + QUuid::createUuid().toString(QUuid::Id128);
        rolePassword = QStringLiteral("P") + QUuid::createUuid().toString(QUuid::Id128);
        database = QStringLiteral("r207_host_%1_%2")
                       .arg(QCoreApplication::applicationPid())
                       .arg(QRandomGenerator::global()->generate());
        hostdb::DemoOptions demo;
        demo.boxCount = 3000;
        demo.seed = 11;
        db::embedded::installDriver();
        hostdb::createHostDatabase({filePath(), password, rolePassword, demo});
        hostdb::server::createServerHostDatabase({serverDatabase(), password, rolePassword, demo});
    }
    static void TearDownTestSuite() {
        if (server.isEmpty())
            return;
        hostdb::server::ServerConnection admin(server);
        admin.execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(admin.identifier(database)));
        delete folder;
    }
    void SetUp() override {
        if (server.isEmpty())
            GTEST_SKIP() << "R207_TEST_PG names no PostgreSQL server";
    }

    static QString filePath() { return folder->filePath(QStringLiteral("plant.orvexdb")); }
    // The workstations' name of the plant database: no superuser, no password.
    static QString serverDatabase() { return server + QStringLiteral(" dbname=") + database; }
    // The workstations' name of the plant database, at the server or at a proxy's port before it.
    static QString workstationName(const QString& port = keyword(QStringLiteral("port"))) {
        return QStringLiteral("host=%1 port=%2 dbname=%3").arg(keyword(QStringLiteral("host")), port, database);
    }
    static QString keyword(const QString& name) {
        for (const QString& pair : server.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            if (pair.startsWith(name + QLatin1Char('=')))
                return pair.mid(name.size() + 1);
        return {};
    }
    QString file(const QString& name) const { return work.filePath(name); }

    std::unique_ptr<QProcess> startHost(const QString& db, const QStringList& arguments,
                                        const QString& passwordGiven = password) const {
        auto host = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // As a scheduled job starts it: no display, no login session (the runtime folder is the
        // host's own, in the test's folder), no password but the module's.
        for (const char* name :
             {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_RUNTIME_DIR", "PGPASSFILE", "PGPASSWORD"})
            environment.remove(QString::fromLatin1(name));
        environment.insert(QStringLiteral("R207_MODULE_CONFIG"), file(QStringLiteral("absent.conf")));
        environment.insert(QStringLiteral("R207_PASSWORD"), passwordGiven);
        environment.insert(QStringLiteral("R207_ROLE_PASSWORD"), rolePassword);
        environment.insert(QStringLiteral("TMPDIR"), work.path());
        host->setProcessEnvironment(environment);
        host->setWorkingDirectory(work.path());
        host->start(QStringLiteral(R207_HOST_PROGRAM),
                    QStringList{QStringLiteral("--db"), db, QStringLiteral("--user"), hostdb::kUsuarioSupervisor} +
                        arguments);
        return host;
    }
    static HostRun finish(QProcess& host) {
        if (!host.waitForFinished(120000)) {
            ADD_FAILURE() << "the host is still running";
            host.kill();
            host.waitForFinished();
        }
        return {host.exitCode(), host.exitStatus() == QProcess::CrashExit,
                QString::fromLocal8Bit(host.readAllStandardOutput()),
                QString::fromLocal8Bit(host.readAllStandardError())};
    }
    HostRun runHost(const QString& db, const QStringList& arguments, const QString& passwordGiven = password) const {
        return finish(*startHost(db, arguments, passwordGiven));
    }

    static inline QString server;
    static inline QString database;
    static inline QTemporaryDir* folder = nullptr;
    static inline QString password;
    static inline QString rolePassword;
    QTemporaryDir work;
};
