/*
 * Gives a test an empty home by saving, clearing and redirecting environment variables, then
 * restoring them on destruction. The change is process-wide, so child processes started meanwhile
 * inherit it.
 */
#include "FirstStartHome.h"

#include <QFile>

#include <sys/stat.h>

namespace {

const char* const kVariables[] = {"R207_MODULE_CONFIG", "R207_SERVICE_NAME",  "R207_USER_NAME",  "R207_PASSWORD",
                                  "R207_ROLE_NAME",     "R207_ROLE_PASSWORD", "XDG_CONFIG_HOME", "XDG_DATA_HOME"};

} // namespace

FirstStartHome::FirstStartHome() {
    for (const char* variable : kVariables) {
        // The flag tells an unset variable from an empty one, as qgetenv returns empty bytes for
        // both.
        saved_.emplace_back(variable, qgetenv(variable), qEnvironmentVariableIsSet(variable));
        qunsetenv(variable);
    }
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(configHome()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome()));
}

FirstStartHome::~FirstStartHome() {
    for (const auto& [name, value, set] : saved_) {
        if (set)
            qputenv(name, value);
        else
            qunsetenv(name);
    }
}

int modeOf(const QString& path) {
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return -1;
    // Drops the file type bits, leaving 0600 for a private file.
    return int(status.st_mode & 07777);
}
