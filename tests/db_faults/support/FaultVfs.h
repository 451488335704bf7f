#pragma once
// An SQLite VFS for tests that counts the write points of every file the engine writes (each
// xWrite, xTruncate and xSync of a database, journal, super-journal or temporary file, and each
// deletion of a file, which is how a transaction commits in SQLite's default journal mode) and
// makes a chosen one fail, as a dying disk or a full one would. It also opens chosen files read-only, as
// the operating system does for a file its user may not write, which works for root as well.
//
// It sits under the engine's own VFS: it registers itself as the default one before the engine
// builds its VFS over the default, so the engine's file handling runs unchanged on top of it.
// It registers when the program starts, ahead of any connection.
//
//     faults::FaultVfs& vfs = faults::FaultVfs::instance();
//     vfs.reset();                       // counts from 0, fails nothing
//     run();
//     const int total = vfs.writes();
//     vfs.failAt(3, faults::Fault::DiskFull, faults::Lasting::FromThenOn);

#include <QSet>
#include <QString>

namespace faults {

enum class Fault {
    IoError,  // the write point's own I/O error (SQLITE_IOERR_WRITE, _FSYNC, _TRUNCATE, _DELETE)
    DiskFull, // SQLITE_FULL
};

enum class Lasting {
    Once,       // only the chosen write point fails, as after a passing glitch
    FromThenOn, // it and every later one fail, as on a disk that stays full
};

class FaultVfs {
public:
    static FaultVfs& instance();

    // Write points counted since the last reset().
    int writes() const { return writes_; }
    // Counts from 0 again and fails nothing.
    void reset();
    // Makes the point-th write point from now on (1 = the next) fail.
    void failAt(int point, Fault fault, Lasting lasting);
    // Write points that were made to fail since the last reset().
    int failed() const { return failed_; }

    // Later opens of the file give SQLite a read-only file. Paths as the file system names them.
    void setReadOnly(const QString& path, bool readOnly);
    bool isReadOnly(const char* sqlitePath) const;

    // Counts a write point; SQLITE_OK or the error it must fail with (ioError is the point's own code).
    int writePoint(int ioError);

    // The VFS under this one, for opening files afresh the way another program would.
    static const char* underlyingName();

private:
    FaultVfs();

    int writes_ = 0;
    int failAt_ = 0;
    int failed_ = 0;
    Fault fault_ = Fault::IoError;
    Lasting lasting_ = Lasting::Once;
    QSet<QString> readOnly_;
};

} // namespace faults
