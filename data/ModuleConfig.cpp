/*
 * Builds the connection settings in layers: the file first, then environment variables over it,
 * then a default for the role name. One table ties each file key and variable to its struct
 * member, and reading, writing and overriding all loop over it, so a new setting needs a member
 * and one row there. Problems with the file leave as ModuleConfigError.
 */
#include "data/ModuleConfig.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

#include <sys/stat.h>

namespace {

struct Setting {
    const char* key;
    const char* variable;
    // Pointer to member: config.*member reaches this setting in whichever ModuleConfig is at hand.
    QString ModuleConfig::*member;
};

const Setting settings[] = {
    {"service_name", "R207_SERVICE_NAME", &ModuleConfig::serviceName},
    {"user_name", "R207_USER_NAME", &ModuleConfig::userName},
    {"password", "R207_PASSWORD", &ModuleConfig::password},
    {"role_name", "R207_ROLE_NAME", &ModuleConfig::roleName},
    {"role_password", "R207_ROLE_PASSWORD", &ModuleConfig::rolePassword},
};

// The reasons are Portuguese, written in UTF-8 like every text of the code.
[[noreturn]] void refuse(const QString& path, const char* reason)
{
    throw ModuleConfigError(
        QStringLiteral("Configuração do módulo %1: %2").arg(path, QString::fromUtf8(reason)).toStdString());
}

void readFile(const QString& path, ModuleConfig& config)
{
    struct stat status {};
    // When stat fails the path counts as having no file, and config stays as it was.
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return;
    if (!S_ISREG(status.st_mode))
        refuse(path, "não é um arquivo comum");
    // One permission bit for group or others is enough to refuse: 0640 fails, 0600 passes. This
    // comes before the file is opened, so no password is read from a refused file.
    if ((status.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        refuse(path, "o arquivo guarda senhas e só pode ser acessível ao seu dono (chmod 600)");

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        refuse(path, "não foi possível ler o arquivo");
    QTextStream in(&file);
    int lineNumber = 0;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        ++lineNumber;
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // Without '=' this is -1 and left(-1) yields the whole line; the equals > 0 test below
        // then keeps a bare key from matching.
        const int equals = line.indexOf(QLatin1Char('='));
        const QString key = line.left(equals).trimmed();
        bool known = false;
        for (const Setting& setting : settings) {
            if (equals > 0 && key == QLatin1String(setting.key)) {
                // Only the first '=' splits, so a password may contain more of them; blanks around
                // the value are lost. A key given twice keeps its last value.
                config.*setting.member = line.mid(equals + 1).trimmed();
                known = true;
            }
        }
        // The line itself may hold a secret, so only its number is reported.
        if (!known)
            throw ModuleConfigError(QStringLiteral("Configuração do módulo %1: linha %2 não reconhecida")
                                        .arg(path)
                                        .arg(lineNumber)
                                        .toStdString());
    }
}

} // namespace

QString moduleConfigPath()
{
    const QString explicitPath = qEnvironmentVariable("R207_MODULE_CONFIG");
    // A variable that is set but empty counts as unset here, unlike the overrides in
    // loadModuleConfig.
    if (!explicitPath.isEmpty())
        return explicitPath;
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/r207/module.conf");
}

QString moduleConfigText(const ModuleConfig& config)
{
    QString text = QStringLiteral("# Settings of the R207 report module. Keep this file readable only by its owner.\n");
    for (const Setting& setting : settings)
        text += QLatin1String(setting.key) + QLatin1Char('=') + config.*setting.member + QLatin1Char('\n');
    return text;
}

ModuleConfig loadModuleConfig()
{
    ModuleConfig config;
    readFile(moduleConfigPath(), config);
    for (const Setting& setting : settings) {
        // Tests for set, not for non-empty: an empty variable still clears the value from the
        // file.
        if (qEnvironmentVariableIsSet(setting.variable))
            config.*setting.member = qEnvironmentVariable(setting.variable);
    }
    // Runs last, so a role name left empty by the file or by the environment gets the default too.
    if (config.roleName.isEmpty())
        config.roleName = QStringLiteral("ORVEX_USER");
    return config;
}
