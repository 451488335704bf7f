#pragma once
// Files of a database are readable and writable by their owner only: the access checks of the
// server mean nothing to someone who can read the files themselves. SQLite gives a journal the
// mode of its database file, so making the database files private covers their journals too.

#include <QString>

namespace db::embedded {

// Creates an empty file with mode 0600, whatever the process's umask. False when the path exists
// (it is left untouched); DatabaseError for any other failure.
bool createPrivateFile(const QString& path);

// Creates the missing folders of path, each with mode 0700. Folders that exist keep their mode:
// they are the user's to choose, and a shared folder may rightly hold other people's files.
void createPrivateFolders(const QString& path);

} // namespace db::embedded
