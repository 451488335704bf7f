/*
 * Sets up a user's own demo database and the configuration that opens it. offerPersonalDemo() asks
 * first and then hands over to createPersonalDemo(), which can also be called directly. That one
 * goes by the configuration file: with none it makes new passwords, the database and then the
 * file, otherwise at most the missing database. The PersonalDemo it returns records what was made,
 * and personalDemoSummary() picks its wording from which of the two paths are filled.
 */
#include "app/host/FirstStart.h"

#include "data/ModuleConfig.h"

#include "hostdb/HostDatabase.h"

#include "db/embedded/EmbeddedDriver.h"
#include "db/embedded/PrivateFiles.h"

#include "ui/MessageHub.h"

#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QScopeGuard>

#include <array>

namespace {

const QString kCaption = QStringLiteral("R207 - Rastreabilidade Saldo Estoque");

// The role's password is read by SET ROLE as a plain word, so it starts with a letter.
QString newSecret() {
    // Four 32-bit words, each padded to eight hex digits, give 128 random bits in 33 characters
    // with the leading P. Without the padding a word such as 0x2A would add two digits and the
    // length would vary.
    std::array<quint32, 4> words{};
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    QString secret(QLatin1Char('P'));
    for (const quint32 word : words)
        secret += QStringLiteral("%1").arg(word, 8, 16, QLatin1Char('0'));
    return secret;
}

// Written beside its final name and renamed into place, so that a start never finds half a
// configuration; the file is private before the passwords go in.
void writeConfig(const QString& path, const ModuleConfig& config) {
    db::embedded::createPrivateFolders(QFileInfo(path).absolutePath());
    const QString draft = path + QStringLiteral(".new");
    QFile::remove(draft);
    // A draft that is still there (or came back) is someone else's file, with its own mode: the
    // passwords never go into it.
    const bool created = db::embedded::createPrivateFile(draft);
    QFile file(draft);
    const QByteArray text = moduleConfigText(config).toUtf8();
    // The tests run left to right, so a draft that could not be created is not opened. The flush
    // hands the buffered bytes to the system, so that a full disk counts as a failure here instead
    // of passing unnoticed at the close.
    const bool written = created && file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.flush();
    file.close();
    // QFile::rename does not replace an existing file: a configuration that appeared at the path
    // meanwhile is kept, and this call throws.
    if (!written || !QFile::rename(draft, path)) {
        QFile::remove(draft);
        throw ModuleConfigError(
            QStringLiteral("Configuração do módulo %1: não foi possível gravar o arquivo").arg(path).toStdString());
    }
}

void createDatabase(const ModuleConfig& config, const hostdb::DemoOptions& demo) {
    db::embedded::installDriver();
    hostdb::createHostDatabase({config.serviceName, config.password, config.rolePassword, demo});
}

} // namespace

QString personalDemoDatabasePath() {
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    // A variable set to nothing counts as unset.
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return base + QStringLiteral("/r207/demo.orvexdb");
}

// An existing configuration file answers no by its presence; it is not read here, whatever it
// holds.
bool needsPersonalDemo(const HostOptions& options) {
    return options.databasePath.isEmpty() && !QFileInfo::exists(moduleConfigPath()) &&
           loadModuleConfig().serviceName.isEmpty();
}

PersonalDemo createPersonalDemo(const hostdb::DemoOptions& demo) {
    const QString configPath = moduleConfigPath();
    if (!QFileInfo::exists(configPath)) {
        ModuleConfig config;
        config.serviceName = personalDemoDatabasePath();
        config.userName = hostdb::kUsuarioSupervisor;
        config.password = newSecret();
        config.roleName = hostdb::kRole;
        config.rolePassword = newSecret();
        createDatabase(config, demo);
        writeConfig(configPath, config);
        return {configPath, config.serviceName};
    }
    const ModuleConfig config = loadModuleConfig();
    PersonalDemo made;
    // The service name is taken as a file path here. An empty name or an existing file leaves both
    // paths empty, which the summary reports as nothing created.
    if (!config.serviceName.isEmpty() && !QFileInfo::exists(config.serviceName)) {
        createDatabase(config, demo);
        made.createdDatabase = config.serviceName;
    }
    return made;
}

PersonalDemo offerPersonalDemo(const HostOptions& options, const hostdb::DemoOptions& demo) {
    if (!needsPersonalDemo(options))
        return {};
    const QString configPath = moduleConfigPath();
    const QString question =
        QStringLiteral("Não há configuração do módulo R207 (%1).\n\n"
                       "Criar um banco de dados de demonstração e a configuração do módulo, acessíveis somente a "
                       "você? O banco fica em %2; as senhas são geradas ao acaso e guardadas só na configuração.")
            .arg(configPath, personalDemoDatabasePath());
    // A result other than Yes counts as a refusal.
    if (ui::question(question, kCaption) != ui::ModalResult::Yes)
        throw FirstStartDeclined(QStringLiteral("Sem a configuração do módulo (%1) não há banco de dados para abrir. "
                                                "Para criá-la com um banco de demonstração, abra o programa de novo e "
                                                "responda Sim, ou execute \"r207host --create-demo\".")
                                     .arg(configPath)
                                     .toStdString());
    // Set after the question, so the wait cursor does not cover the dialog; the guard takes it off
    // again even when the creation throws.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restoreCursor = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
    return createPersonalDemo(demo);
}

QString personalDemoSummary(const PersonalDemo& made) {
    if (!made.createdConfig.isEmpty())
        return QStringLiteral("Created the module configuration %1 and the demo database %2")
            .arg(made.createdConfig, made.createdDatabase);
    if (!made.createdDatabase.isEmpty())
        return QStringLiteral("Created the demo database %1 named by the module configuration %2")
            .arg(made.createdDatabase, moduleConfigPath());
    return QStringLiteral("Nothing created: the module configuration %1 exists").arg(moduleConfigPath());
}
