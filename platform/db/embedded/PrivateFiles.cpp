#include "db/embedded/PrivateFiles.h"

#include "db/DatabaseError.h"

#include <QDir>
#include <QFileInfo>

#include <sqlite3.h>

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

sqlite3_vfs* defaultVfs = nullptr;

int openPrivately(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    // Temporary files (no name) are already private; files that exist keep their mode.
    bool created = false;
    if (name && (flags & SQLITE_OPEN_CREATE)) {
        const int fd = ::open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd >= 0) {
            created = ::fchmod(fd, 0600) == 0;
            ::close(fd);
            if (!created) {
                ::unlink(name);
                return SQLITE_CANTOPEN;
            }
            // O_EXCL above already gave the exclusive creation the caller asked for.
            flags &= ~SQLITE_OPEN_EXCLUSIVE;
        }
    }
    const int rc = defaultVfs->xOpen(defaultVfs, name, file, flags, outFlags);
    if (rc != SQLITE_OK && created)
        ::unlink(name);
    return rc;
}

sqlite3_vfs* registerPrivateVfs() {
    static sqlite3_vfs vfs;
    defaultVfs = sqlite3_vfs_find(nullptr);
    vfs = *defaultVfs;
    vfs.zName = "orvex-private";
    vfs.xOpen = openPrivately;
    sqlite3_vfs_register(&vfs, 0);
    return &vfs;
}

} // namespace

const char* privateFilesVfs() {
    static const sqlite3_vfs* vfs = registerPrivateVfs();
    return vfs->zName;
}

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
