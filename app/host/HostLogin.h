#pragma once
// The host's login as the ERP does it: the user's connection, its role, the session's national
// settings and current company; then the "*BDE*" session rows that the module imports.

#include "data/ModuleConfig.h"

#include <QString>

#include <memory>

namespace db {
class Database;
}

struct HostLoginSettings {
    QString databasePath;
    QString userName;
    int company = 1;
    int language = 1;
    // The database's alias; empty: HostLogin::alias. Another one lets a second login stand beside
    // the host's, as a benchmark comparing two databases does.
    QString alias;
};

struct HostOptions;

// The login the command line and the module configuration ask for; throws HostOptionsError when
// neither names the database or the user.
HostLoginSettings hostLoginSettings(const HostOptions& options, const ModuleConfig& config);

// "Logged in to DB as USER, company N", as the host says it once the login succeeded.
QString loginSummary(const HostLoginSettings& settings);

class HostLogin {
public:
    // The alias of the host's own database; the module's is "Data_Base".
    static const QString alias;

    // Fails with the server's message (wrong password, missing role, unknown company).
    HostLogin(const HostLoginSettings& settings, const ModuleConfig& config);
    ~HostLogin();
    HostLogin(const HostLogin&) = delete;
    HostLogin& operator=(const HostLogin&) = delete;

    qint32 handle() const;
    // Writes the session rows again; DBSync deletes them each time it reads them.
    void writeSessionRows();

private:
    QString alias_;
    std::unique_ptr<db::Database> database_;
    int language_;
};
