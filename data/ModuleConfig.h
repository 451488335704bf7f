#pragma once
// The module's own connection settings: where the database is, which user the module logs in as
// when nobody lends it a connection, and the passwords of that user and of the role it enables.
// They come from a settings file that only its owner may read, or from the environment; they are
// never part of the code and never shown or logged.
//
// Settings file: R207_MODULE_CONFIG, else $XDG_CONFIG_HOME/r207/module.conf (~/.config when unset).
// One "key=value" per line; '#' starts a comment line. Keys and the variables that override them:
//
//     service_name    R207_SERVICE_NAME    path of the database file
//     user_name       R207_USER_NAME
//     password        R207_PASSWORD
//     role_name       R207_ROLE_NAME       ORVEX_USER when unset
//     role_password   R207_ROLE_PASSWORD

#include <QString>

#include <stdexcept>

struct ModuleConfig {
    QString serviceName;
    QString userName;
    QString password;
    QString roleName;
    QString rolePassword;
};

// A settings file that cannot be trusted or read. The message names the file, never a value.
class ModuleConfigError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

QString moduleConfigPath();

// The settings file's contents for these values, every key on its line, as loadModuleConfig reads them.
QString moduleConfigText(const ModuleConfig& config);

// A missing file is no error: the environment alone may supply everything. A file that group or
// others can read is refused, because it holds passwords.
ModuleConfig loadModuleConfig();
