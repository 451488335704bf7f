#pragma once
// A run that cannot write its file is refused before it logs in, rather than after it has read
// the whole report: the file's folder must exist and take new files from this user, and the file,
// if it exists, must be a file this user may replace.

#include <QString>

#include <stdexcept>

class OutputPathError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws OutputPathError naming the path at fault and the system's reason.
void checkOutputWritable(const QString& path);
