#pragma once
// A user's home with nothing of the module in it: the configuration and data folders point into a
// temporary folder and no setting comes from the environment. Restores the environment afterwards.

#include <QByteArray>
#include <QTemporaryDir>

#include <tuple>
#include <vector>

class FirstStartHome {
public:
    FirstStartHome();
    ~FirstStartHome();
    FirstStartHome(const FirstStartHome&) = delete;
    FirstStartHome& operator=(const FirstStartHome&) = delete;

    QString configHome() const { return folder_.filePath(QStringLiteral("config")); }
    QString dataHome() const { return folder_.filePath(QStringLiteral("data")); }
    QString configPath() const { return configHome() + QStringLiteral("/r207/module.conf"); }
    QString databasePath() const { return dataHome() + QStringLiteral("/r207/demo.orvexdb"); }

private:
    QTemporaryDir folder_;
    std::vector<std::tuple<const char*, QByteArray, bool>> saved_;
};

// The permission bits of a file or folder; -1 when it does not exist.
int modeOf(const QString& path);
