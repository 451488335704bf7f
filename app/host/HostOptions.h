#pragma once
// Command line of the host program. Passwords never come from it: they are read from the
// module's configuration or the environment.

#include <QString>
#include <QStringList>

#include <stdexcept>

struct HostOptions {
    QString databasePath; // empty: the configuration's service name
    QString userName;     // empty: the configuration's user name
    int company = 1;
    int language = 1;
    QString modulePath;
    bool help = false;
};

class HostOptionsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

HostOptions parseHostOptions(const QStringList& arguments);
QString hostUsage();
