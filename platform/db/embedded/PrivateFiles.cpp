#include "db/embedded/PrivateFiles.h"

#include "db/DatabaseError.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace db::embedded {

namespace {

[[noreturn]] void cannotCreate(const QString& path, int error) {
    throw DatabaseError::oracle(1501, QStringLiteral("CREATE DATABASE failed: cannot create %1: %2")
                                          .arg(path, QString::fromLocal8Bit(std::strerror(error))));
}

} // namespace

bool createPrivateFile(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        if (errno == EEXIST)
            return false;
        cannotCreate(path, errno);
    }
    // The umask may have taken away more than the other users' bits.
    const int error = ::fchmod(fd, 0600) == 0 ? 0 : errno;
    ::close(fd);
    if (error != 0)
        cannotCreate(path, error);
    return true;
}

void createPrivateFolders(const QString& path) {
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QStringList missing;
    for (QString folder = absolute; !QFileInfo::exists(folder); folder = QFileInfo(folder).path())
        missing.prepend(folder);
    for (const QString& folder : missing) {
        const QByteArray name = QFile::encodeName(folder);
        if (::mkdir(name.constData(), 0700) != 0) {
            if (errno == EEXIST) // made by someone else meanwhile: theirs, so left as it is
                continue;
            cannotCreate(folder, errno);
        }
        // mkdir's mode passed through the umask, which may have taken the owner's bits too.
        if (::chmod(name.constData(), 0700) != 0)
            cannotCreate(folder, errno);
    }
}

} // namespace db::embedded
