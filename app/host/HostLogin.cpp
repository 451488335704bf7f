/*
 * Merges the command line with the module configuration and turns the result into one open
 * database connection. The HostLogin constructor checks the settings, registers drivers and host
 * routines, opens the connection and writes the session rows under the same alias; the destructor
 * closes it. The session set-up is handed over as the after-connect callback, so it must be in
 * place before open().
 */
#include "app/host/HostLogin.h"

#include "app/host/HostOptions.h"

#include "data/SessionSetup.h"

#include "hostdb/HostRoutines.h"
#include "hostdb/HostSession.h"

#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/embedded/EmbeddedDriver.h"
#include "db/postgres/PostgresDriver.h"

#include <QFileInfo>

const QString HostLogin::alias = QStringLiteral("ORVEX_HOST");

HostLoginSettings hostLoginSettings(const HostOptions& options, const ModuleConfig& config) {
    HostLoginSettings settings;
    // An option given wins; an empty one, like one not given, falls back to the configuration.
    settings.databasePath = options.databasePath.isEmpty() ? config.serviceName : options.databasePath;
    settings.userName = options.userName.isEmpty() ? config.userName : options.userName;
    settings.company = options.company;
    settings.language = options.language;
    if (settings.databasePath.isEmpty() || settings.userName.isEmpty())
        throw HostOptionsError("choose the database and the user with --db and --user or in the module configuration");
    return settings;
}

QString loginSummary(const HostLoginSettings& settings) {
    return QStringLiteral("Logged in to %1 as %2, company %3")
        .arg(settings.databasePath, settings.userName.toUpper())
        .arg(settings.company);
}

HostLogin::HostLogin(const HostLoginSettings& settings, const ModuleConfig& config)
    : alias_(settings.alias.isEmpty() ? alias : settings.alias), database_(std::make_unique<db::Database>()),
      language_(settings.language) {
    // A server's database is named by its connection string; a file database must exist.
    if (!db::postgres::isServiceName(settings.databasePath) && !QFileInfo(settings.databasePath).isFile())
        throw db::DatabaseError(QStringLiteral("Database file not found: %1").arg(settings.databasePath));
    // Checked before the drivers are installed, so a missing password is reported without a
    // connection attempt.
    if (config.password.isEmpty())
        throw db::DatabaseError(QStringLiteral("No password for %1 in the module configuration %2 or in R207_PASSWORD")
                                    .arg(settings.userName, moduleConfigPath()));

    db::embedded::installDriver();
    db::postgres::installDriver();
    hostdb::registerHostRoutines();
    database_->setDatabaseName(alias_);
    database_->setParams(
        {QStringLiteral("SERVER NAME=") + settings.databasePath, QStringLiteral("USER NAME=") + settings.userName,
         QStringLiteral("PASSWORD=") + config.password, QStringLiteral("DEFAULT COMPANY=%1").arg(settings.company)});
    const double company = settings.company;
    // The callback keeps copies of its own: database_ outlives the constructor, whose config is
    // only a reference to the caller's object.
    database_->setAfterConnect([config, company, alias = alias_](db::Database&) {
        setUpSession(alias, config.roleName, config.rolePassword, company);
    });
    // If this or the next call throws, ~HostLogin does not run; database_, already built, is still
    // destroyed by its unique_ptr.
    database_->open();
    writeSessionRows();
}

HostLogin::~HostLogin() {
    database_->close();
}

qint32 HostLogin::handle() const {
    return database_->handle();
}

void HostLogin::writeSessionRows() {
    hostdb::writeHostSessionParameters(alias_, language_);
}
