#include "app/host/OutputFolder.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void refuse(const QString& path, const QString& atFault, int error) {
    throw OutputPathError(QStringLiteral("cannot write %1: %2: %3")
                              .arg(path, atFault, QString::fromLocal8Bit(std::strerror(error)))
                              .toStdString());
}

} // namespace

void checkOutputWritable(const QString& path) {
    const QFileInfo target(path);
    const QString folder = target.absolutePath();
    const QByteArray folderName = QFile::encodeName(folder);
    struct stat status {};
    if (::stat(folderName.constData(), &status) != 0)
        refuse(path, folder, errno);
    if (!S_ISDIR(status.st_mode))
        refuse(path, folder, ENOTDIR);
    // The file is written beside its place and renamed over it: the folder takes the new entry.
    if (::access(folderName.constData(), W_OK | X_OK) != 0)
        refuse(path, folder, errno);
    const QString file = target.absoluteFilePath();
    if (::stat(QFile::encodeName(file).constData(), &status) != 0)
        return;
    if (S_ISDIR(status.st_mode))
        refuse(path, file, EISDIR);
    // An earlier file the user may not change is not replaced behind their back either.
    if (::access(QFile::encodeName(file).constData(), W_OK) != 0)
        refuse(path, file, errno);
}
