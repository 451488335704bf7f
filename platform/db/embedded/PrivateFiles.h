#pragma once
// Files of a database are readable and writable by their owner only: the access checks of the
// server mean nothing to someone who can read the files themselves. SQLite gives a journal or WAL
// the mode of its database file; the one file it makes otherwise, the super-journal of a commit
// across several schema files, is made private by the VFS below.

#include <QString>

namespace db::embedded {

// Creates an empty file with mode 0600, whatever the process's umask. False when the path exists
// (it is left untouched); DatabaseError for any other failure.
bool createPrivateFile(const QString& path);

// Creates the missing folders of path, each with mode 0700. Folders that exist keep their mode:
// they are the user's to choose, and a shared folder may rightly hold other people's files.
void createPrivateFolders(const QString& path);

// Name of an SQLite VFS that is the default one except that every file it creates is made 0600
// before SQLite opens it. Registered on first use.
const char* privateFilesVfs();

} // namespace db::embedded
