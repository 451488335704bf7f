#pragma once
// A primary and its streaming standby of the test's own on loopback, started once for a test program
// (scripts/pg-cluster.sh) under R207_TEST_CLUSTERS when set, so that the test command stops them
// however the program ends, and stopped again when the program is done with them.

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace server_session {

class ServerPair {
public:
    ServerPair();
    ~ServerPair();
    ServerPair(const ServerPair&) = delete;
    ServerPair& operator=(const ServerPair&) = delete;

    // A superuser's connection string of each server (its password in a passfile).
    QString primary() const { return primary_; }
    QString standby() const { return standby_; }
    QString primaryPort() const;
    QString standbyPort() const;

    void restartPrimary() const { script({QStringLiteral("restart"), primaryDir()}); }
    void stopPrimary() const { script({QStringLiteral("stop"), primaryDir()}); }
    void startPrimary() const { script({QStringLiteral("start"), primaryDir()}); }
    void killPrimary() const { script({QStringLiteral("kill"), primaryDir()}); }
    void promoteStandby() const { script({QStringLiteral("promote"), standbyDir()}); }
    // Turns TLS on at the standby with a certificate for the host name; returns the certificate's path.
    QString standbyTls(const QString& hostName) const {
        return script({QStringLiteral("tls"), standbyDir(), hostName});
    }

private:
    QString primaryDir() const;
    QString standbyDir() const;
    // Runs pg-cluster.sh; returns what it printed; throws when it fails.
    QString script(const QStringList& arguments) const;

    std::unique_ptr<QTemporaryDir> folder_;
    QString primary_;
    QString standby_;
};

} // namespace server_session
