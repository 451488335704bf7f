#include "FaultVfs.h"

#include <QFileInfo>

#include <sqlite3.h>

#include <stdexcept>

namespace faults {

namespace {

sqlite3_vfs* underlying = nullptr;

// The underlying file lives right behind this header, in the memory SQLite gives every open file.
struct FaultFile {
    sqlite3_file base;
    sqlite3_file* real;
};

sqlite3_file* realOf(sqlite3_file* file) {
    return reinterpret_cast<FaultFile*>(file)->real;
}

int closeFile(sqlite3_file* file) {
    return realOf(file)->pMethods->xClose(realOf(file));
}

int readFile(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
    return realOf(file)->pMethods->xRead(realOf(file), buffer, amount, offset);
}

int writeFile(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset) {
    const int rc = FaultVfs::instance().writePoint(SQLITE_IOERR_WRITE);
    return rc != SQLITE_OK ? rc : realOf(file)->pMethods->xWrite(realOf(file), buffer, amount, offset);
}

int truncateFile(sqlite3_file* file, sqlite3_int64 size) {
    const int rc = FaultVfs::instance().writePoint(SQLITE_IOERR_TRUNCATE);
    return rc != SQLITE_OK ? rc : realOf(file)->pMethods->xTruncate(realOf(file), size);
}

// A sync is a write point like any other, but the disk is not asked to flush: the tests need the
// order of SQLite's calls, not durability across a power cut, and hundreds of flushes per test
// would cost minutes.
int syncFile(sqlite3_file*, int) {
    return FaultVfs::instance().writePoint(SQLITE_IOERR_FSYNC);
}

int fileSize(sqlite3_file* file, sqlite3_int64* size) {
    return realOf(file)->pMethods->xFileSize(realOf(file), size);
}
int lockFile(sqlite3_file* file, int level) {
    return realOf(file)->pMethods->xLock(realOf(file), level);
}
int unlockFile(sqlite3_file* file, int level) {
    return realOf(file)->pMethods->xUnlock(realOf(file), level);
}
int checkReservedLock(sqlite3_file* file, int* out) {
    return realOf(file)->pMethods->xCheckReservedLock(realOf(file), out);
}
int fileControl(sqlite3_file* file, int op, void* arg) {
    return realOf(file)->pMethods->xFileControl(realOf(file), op, arg);
}
int sectorSize(sqlite3_file* file) {
    return realOf(file)->pMethods->xSectorSize(realOf(file));
}
int deviceCharacteristics(sqlite3_file* file) {
    return realOf(file)->pMethods->xDeviceCharacteristics(realOf(file));
}
int shmMap(sqlite3_file* file, int region, int size, int extend, void volatile** out) {
    return realOf(file)->pMethods->xShmMap(realOf(file), region, size, extend, out);
}
int shmLock(sqlite3_file* file, int offset, int n, int flags) {
    return realOf(file)->pMethods->xShmLock(realOf(file), offset, n, flags);
}
void shmBarrier(sqlite3_file* file) {
    realOf(file)->pMethods->xShmBarrier(realOf(file));
}
int shmUnmap(sqlite3_file* file, int deleteFlag) {
    return realOf(file)->pMethods->xShmUnmap(realOf(file), deleteFlag);
}
int fetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** out) {
    return realOf(file)->pMethods->xFetch(realOf(file), offset, amount, out);
}
int unfetch(sqlite3_file* file, sqlite3_int64 offset, void* page) {
    return realOf(file)->pMethods->xUnfetch(realOf(file), offset, page);
}

// Version 3 like the unix files underneath, whose methods are forwarded one by one.
const sqlite3_io_methods faultMethods = {
    3,
    closeFile,
    readFile,
    writeFile,
    truncateFile,
    syncFile,
    fileSize,
    lockFile,
    unlockFile,
    checkReservedLock,
    fileControl,
    sectorSize,
    deviceCharacteristics,
    shmMap,
    shmLock,
    shmBarrier,
    shmUnmap,
    fetch,
    unfetch,
};

int openFile(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    auto* wrapper = reinterpret_cast<FaultFile*>(file);
    wrapper->base.pMethods = nullptr;
    wrapper->real = reinterpret_cast<sqlite3_file*>(wrapper + 1);
    // What the unix VFS does when the file refuses O_RDWR: it opens it read-only and says so.
    if (name && (flags & SQLITE_OPEN_MAIN_DB) && FaultVfs::instance().isReadOnly(name))
        flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
    const int rc = underlying->xOpen(underlying, name, wrapper->real, flags, outFlags);
    if (rc == SQLITE_OK)
        wrapper->base.pMethods = &faultMethods;
    return rc;
}

// Deleting a journal is the commit of a transaction in SQLite's default journal mode.
int deleteFile(sqlite3_vfs*, const char* name, int syncDirectory) {
    const int rc = FaultVfs::instance().writePoint(SQLITE_IOERR_DELETE);
    return rc != SQLITE_OK ? rc : underlying->xDelete(underlying, name, syncDirectory);
}

sqlite3_vfs* registerFaultVfs() {
    // The engine builds its VFS over whatever is the default when it first needs it; once it has,
    // files it opens would bypass this one.
    if (sqlite3_vfs_find("orvex-private"))
        throw std::logic_error("the fault VFS must be registered before the first database connection");
    static sqlite3_vfs vfs;
    underlying = sqlite3_vfs_find(nullptr);
    vfs = *underlying;
    vfs.szOsFile = int(sizeof(FaultFile)) + underlying->szOsFile;
    vfs.zName = "orvex-faults";
    vfs.xOpen = openFile;
    vfs.xDelete = deleteFile;
    sqlite3_vfs_register(&vfs, 1);
    return &vfs;
}

// Before main(), so before any test opens a connection.
const bool registeredAtStart = (FaultVfs::instance(), true);

} // namespace

FaultVfs::FaultVfs() {
    registerFaultVfs();
}

FaultVfs& FaultVfs::instance() {
    static FaultVfs vfs;
    return vfs;
}

void FaultVfs::reset() {
    writes_ = 0;
    failAt_ = 0;
    failed_ = 0;
}

void FaultVfs::failAt(int point, Fault fault, Lasting lasting) {
    failAt_ = writes_ + point;
    fault_ = fault;
    lasting_ = lasting;
}

void FaultVfs::setReadOnly(const QString& path, bool readOnly) {
    const QString name = QFileInfo(path).canonicalFilePath();
    if (readOnly)
        readOnly_.insert(name);
    else
        readOnly_.remove(name);
}

bool FaultVfs::isReadOnly(const char* sqlitePath) const {
    return !readOnly_.isEmpty() && readOnly_.contains(QFileInfo(QString::fromUtf8(sqlitePath)).canonicalFilePath());
}

int FaultVfs::writePoint(int ioError) {
    ++writes_;
    const bool fails = failAt_ > 0 && (writes_ == failAt_ || (lasting_ == Lasting::FromThenOn && writes_ > failAt_));
    if (!fails)
        return SQLITE_OK;
    ++failed_;
    return fault_ == Fault::DiskFull ? SQLITE_FULL : ioError;
}

const char* FaultVfs::underlyingName() {
    instance();
    return underlying->zName;
}

} // namespace faults
