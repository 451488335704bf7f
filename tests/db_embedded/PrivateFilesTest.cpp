/*
 * Checks the permission bits of what the embedded database creates on disk: files come out as 0600
 * and new folders as 0700, although the umask in force would let others read them. The fixture
 * holds that umask for the length of each test and lists the folder with its modes, so one
 * comparison covers both which files exist and who may read them. The last test opens a file
 * through the VFS itself.
 */
#include "EngineFixture.h"

#include <QDir>
#include <QDirIterator>

#include "db/embedded/PrivateFiles.h"

#include <sqlite3.h>

#include <sys/stat.h>

using namespace enginetest;

namespace {

// Returns -1 when the path cannot be read, which matches no expected mode, so a missing file fails
// the comparison.
int modeOf(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    // The mask drops the file type and keeps the special bits beside the nine permission bits, so
    // a stray one would show.
    return int(info.st_mode & 07777);
}

// The usual umask, which alone would leave new files readable by everyone.
class SharingUmask {
public:
    // umask gives back the mask it replaces. The mask belongs to the whole process, so the
    // destructor must restore it for the tests that follow.
    SharingUmask() : m_previous(::umask(022)) {}
    ~SharingUmask() { ::umask(m_previous); }

private:
    mode_t m_previous;
};

class PrivateFilesTest : public EngineTest {
protected:
    // Every file in the test folder with its mode in octal, as "name 600".
    QStringList fileModes() const {
        // Sorting by name gives a fixed order, which lets the tests compare whole lists.
        QStringList out;
        for (const QString& name : QDir(dir.path()).entryList(QDir::Files, QDir::Name))
            out << QStringLiteral("%1 %2").arg(name).arg(modeOf(dir.filePath(name)), 0, 8);
        return out;
    }

    // As a member it is set while the fixture is constructed, before SetUp runs.
    SharingUmask umask;
};

} // namespace

TEST_F(PrivateFilesTest, DatabaseSchemaAndJournalFilesAreTheOwnersOnly) {
    const QStringList created{"host.db 600", "host.db.orvex_fis 600", "host.db.orvex_mat 600", "host.db.orvex_pcp 600",
                              "host.db.orvex_ven 600"};
    EXPECT_EQ(fileModes(), created);

    // A transaction writing the main file and a schema holds a journal beside each of them.
    db::embedded::DatabaseAdmin admin(path, QStringLiteral("ORVEX"), ownerPassword);
    admin.begin();
    admin.createUser(QStringLiteral("OUTRO"), appPassword);
    // createUser writes the main file and this insert writes orvex_fis, so just those two gain a
    // journal, and only until the commit.
    admin.prepare(QStringLiteral("insert into orvex_fis.empresa (codigo_empresa) values (9)"))->execute();
    const QStringList withJournals{
        "host.db 600",           "host.db-journal 600",   "host.db.orvex_fis 600", "host.db.orvex_fis-journal 600",
        "host.db.orvex_mat 600", "host.db.orvex_pcp 600", "host.db.orvex_ven 600"};
    EXPECT_EQ(fileModes(), withJournals);
    admin.commit();
    EXPECT_EQ(fileModes(), created);
}

TEST_F(PrivateFilesTest, MissingFoldersAreMadePrivateAndExistingOnesKeepTheirMode) {
    const QString made = dir.filePath(QStringLiteral("novo/banco/host.db"));
    db::embedded::DatabaseAdmin::createDatabase(made, QStringLiteral("ORVEX"), ownerPassword);
    EXPECT_EQ(modeOf(dir.filePath(QStringLiteral("novo"))), 0700);
    EXPECT_EQ(modeOf(dir.filePath(QStringLiteral("novo/banco"))), 0700);
    EXPECT_EQ(modeOf(made), 0600);

    const QString shared = dir.filePath(QStringLiteral("compartilhada"));
    ASSERT_TRUE(QDir().mkdir(shared));
    // The mode is set outright so that the check below does not depend on what mkdir and the umask
    // produced.
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 0755), 0);
    db::embedded::DatabaseAdmin::createDatabase(shared + QStringLiteral("/host.db"), QStringLiteral("ORVEX"),
                                                ownerPassword);
    EXPECT_EQ(modeOf(shared), 0755);
    EXPECT_EQ(modeOf(shared + QStringLiteral("/host.db")), 0600);

    // Creating over an existing database is refused; the first nine characters hold the error
    // code.
    EXPECT_EQ(errorOf([&] {
                  db::embedded::DatabaseAdmin::createDatabase(made, QStringLiteral("ORVEX"), ownerPassword);
              }).left(9),
              QStringLiteral("ORA-01501"));
}

// The super-journal of a commit across schema files lives only for the commit: the VFS is asked
// for one directly, as SQLite asks.
TEST_F(PrivateFilesTest, SuperJournalsAreTheOwnersOnly) {
    sqlite3_vfs* vfs = sqlite3_vfs_find(db::embedded::privateFilesVfs());
    ASSERT_NE(vfs, nullptr);
    const QByteArray name = QFile::encodeName(dir.filePath(QStringLiteral("host.db-mj0123ABCD")));
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXCLUSIVE | SQLITE_OPEN_SUPER_JOURNAL;
    // SQLite leaves the memory of the file object to the caller, and szOsFile is the size this VFS
    // needs.
    std::vector<char> storage(vfs->szOsFile);
    auto* file = reinterpret_cast<sqlite3_file*>(storage.data());
    ASSERT_EQ(vfs->xOpen(vfs, name.constData(), file, flags, nullptr), SQLITE_OK);
    EXPECT_EQ(modeOf(QFile::decodeName(name)), 0600);
    // Closing goes through the file's own methods while its storage is still alive.
    file->pMethods->xClose(file);
}
