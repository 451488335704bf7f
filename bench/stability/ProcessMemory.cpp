#include "ProcessMemory.h"

#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace stability {

namespace {

// /proc files report a size of 0, so they are read line by line until the end.
QByteArray procFile(const char* path) {
    QFile file(QString::fromLatin1(path));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(std::string("cannot read ") + path);
    return file.readAll();
}

} // namespace

long long residentKiB() {
    const QByteArray status = procFile("/proc/self/status");
    for (const QByteArray& line : status.split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    throw std::runtime_error("/proc/self/status has no VmRSS line");
}

bool isMapped(const QString& path) {
    const QByteArray file = QFile::encodeName(QFileInfo(path).canonicalFilePath());
    return procFile("/proc/self/maps").contains(file);
}

} // namespace stability
