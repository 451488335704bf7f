#pragma once
// A host database in a temporary folder for the module's tests: the host's schema and server
// packages, fresh random passwords, and two companies:
//
//     1  "Frigorífico Boa Vista Ltda"   with a logo
//     2  "Açougue São João"             without one
//
// It also points the module's configuration at itself (environment only; no settings file is
// read), so the module can log in by itself as the owner.

#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace db {
class Database;
}

namespace moduletest {

class ModuleDatabase {
public:
    ModuleDatabase();
    ~ModuleDatabase();

    QString path() const;
    // Sets R207_SERVICE_NAME, R207_USER_NAME, R207_PASSWORD, R207_ROLE_PASSWORD and points
    // R207_MODULE_CONFIG at a file that does not exist.
    void exportModuleConfig() const;

    // A connection opened the way the host opens its own: logged in as the owner, role enabled,
    // national settings and company 1 set. Registered under alias, through the named driver.
    std::unique_ptr<db::Database> hostConnection(const QString& alias,
                                                 const QString& driver = QStringLiteral("ORACLE")) const;

private:
    QTemporaryDir folder_;
    QString password_;
    QString rolePassword_;
};

} // namespace moduletest
