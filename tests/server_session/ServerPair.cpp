/*
 * Drives the cluster script as a child process to run a primary and its standby in one temporary
 * folder. The constructor starts the primary first, because the standby is made from its
 * directory, and keeps the connection strings the script prints. Each step blocks in script(),
 * which turns a failure into an exception.
 */
#include "ServerPair.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <stdexcept>

namespace server_session {

namespace {

// Takes "host=h port=5433" apart at the spaces and returns "5433"; without a port entry the result
// is empty.
QString portOf(const QString& connection) {
    for (const QString& pair : connection.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        if (pair.startsWith(QLatin1String("port=")))
            return pair.mid(5);
    return {};
}

} // namespace

ServerPair::ServerPair() {
    const QString parent = qEnvironmentVariable("R207_TEST_CLUSTERS");
    if (!parent.isEmpty())
        QDir().mkpath(parent);
    folder_ = std::make_unique<QTemporaryDir>((parent.isEmpty() ? QDir::tempPath() : parent) +
                                              QStringLiteral("/server-session-XXXXXX"));
    // The server's own user must reach its folder.
    QFile::setPermissions(folder_->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                               QFileDevice::ExeGroup | QFileDevice::ExeOther);
    primary_ = script({QStringLiteral("start"), primaryDir()});
    try {
        standby_ = script({QStringLiteral("standby"), standbyDir(), primaryDir()});
    } catch (...) {
        // The destructor does not run when the constructor throws, so the started primary has to
        // be killed here.
        script({QStringLiteral("kill"), primaryDir()});
        throw;
    }
}

ServerPair::~ServerPair() {
    // Standby first, then primary, each in its own try: a failed kill must not keep the other from
    // running, nor let an exception leave the destructor.
    for (const QString& dir : {standbyDir(), primaryDir()}) {
        try {
            script({QStringLiteral("kill"), dir});
        } catch (const std::exception&) {
            // The folder goes with the temporary directory all the same.
        }
    }
}

QString ServerPair::primaryPort() const {
    return portOf(primary_);
}
QString ServerPair::standbyPort() const {
    return portOf(standby_);
}
QString ServerPair::primaryDir() const {
    return folder_->filePath(QStringLiteral("primary"));
}
QString ServerPair::standbyDir() const {
    return folder_->filePath(QStringLiteral("standby"));
}

QString ServerPair::script(const QStringList& arguments) const {
    QProcess process;
    process.start(QStringLiteral(PG_CLUSTER_SCRIPT), arguments);
    // The wait also returns false when the program could not start or ran past 120 seconds. The
    // exit code means something only after a normal exit, so that is tested before it.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw std::runtime_error(
            QStringLiteral("pg-cluster.sh %1 failed: %2")
                .arg(arguments.join(QLatin1Char(' ')), QString::fromUtf8(process.readAllStandardError()))
                .toStdString());
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

} // namespace server_session
