// Where the module's own credentials come from, and that they never show up in a message.

#include "data/ModuleConfig.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The variables that can override the settings file. The path variable R207_MODULE_CONFIG is not
// among them, because the fixture points it at its own file instead of clearing it.
const char* const variables[] = {"R207_SERVICE_NAME", "R207_USER_NAME", "R207_PASSWORD", "R207_ROLE_NAME",
                                 "R207_ROLE_PASSWORD"};

// Environment variables belong to the whole process, so each test starts with the five cleared and
// hands them back afterwards. Otherwise a value from the developer's shell, or from another test,
// would override what the file says.
class ModuleConfigTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* variable : variables) {
            // qgetenv returns an empty array both for an unset variable and for one set to
            // nothing, so the third element records the difference. The value must be read before
            // the variable is removed.
            saved.push_back({variable, qgetenv(variable), qEnvironmentVariableIsSet(variable)});
            qunsetenv(variable);
        }
        savedPath = qgetenv("R207_MODULE_CONFIG");
        // The file does not exist yet; a test that never calls write runs with a missing file.
        qputenv("R207_MODULE_CONFIG", path().toUtf8());
    }
    void TearDown() override
    {
        for (const auto& [name, value, set] : saved) {
            if (set)
                qputenv(name, value);
            else
                qunsetenv(name);
        }
        qputenv("R207_MODULE_CONFIG", savedPath);
    }

    QString path() const { return folder.filePath(QStringLiteral("module.conf")); }
    void write(const QByteArray& text, QFile::Permissions permissions)
    {
        // Opening for writing truncates, so a second call within one test replaces the earlier
        // text.
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        file.close();
        // The permissions are set last, on the finished file. On a second call the file still has
        // those of the first, which in these tests always let the owner write.
        ASSERT_TRUE(file.setPermissions(permissions));
    }

    QTemporaryDir folder;
    // Name, former value and whether it was set. The names point to string literals, so they stay
    // valid.
    std::vector<std::tuple<const char*, QByteArray, bool>> saved;
    QByteArray savedPath;
};

// The password stands in both places and the environment's wins; the other values come from the
// file. The role name is given in neither, so its default is expected.
TEST_F(ModuleConfigTest, ReadsTheOwnersFileAndLetsTheEnvironmentOverrideIt)
{
    write("# module\nservice_name=/data/host.orvexdb\nuser_name=SUPERVISOR\npassword=FileSecret1\n"
          "role_password=RoleSecret1\n",
          QFile::ReadOwner | QFile::WriteOwner);
    qputenv("R207_PASSWORD", "EnvSecret2");
    const ModuleConfig config = loadModuleConfig();
    EXPECT_EQ(config.serviceName, QStringLiteral("/data/host.orvexdb"));
    EXPECT_EQ(config.userName, QStringLiteral("SUPERVISOR"));
    EXPECT_EQ(config.password, QStringLiteral("EnvSecret2"));
    EXPECT_EQ(config.roleName, QStringLiteral("ORVEX_USER"));
    EXPECT_EQ(config.rolePassword, QStringLiteral("RoleSecret1"));
}

// A missing file is no error, and a value found nowhere, like the password here, stays empty.
TEST_F(ModuleConfigTest, AMissingFileLeavesTheEnvironment)
{
    qputenv("R207_USER_NAME", "CONSULTA");
    const ModuleConfig config = loadModuleConfig();
    EXPECT_EQ(config.userName, QStringLiteral("CONSULTA"));
    EXPECT_TRUE(config.password.isEmpty());
}

// Each refusal reads exactly as written, accents included, names the file and quotes no value.
TEST_F(ModuleConfigTest, RefusesFilesOthersCanReadAndNeverQuotesThem)
{
    const QString onlyTheOwner =
        QStringLiteral("o arquivo guarda senhas e só pode ser acessível ao seu dono (chmod 600)");
    struct Case {
        QByteArray text;
        QFile::Permissions permissions;
        QString reason;
    };
    // The first two texts are valid, so only the read bit for the group or for others can cause
    // the refusal. The third has proper permissions but a misspelled key, and its message gives
    // the line's number instead of its content.
    const Case cases[] = {
        {"password=TopSecret9\n", QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup, onlyTheOwner},
        {"password=TopSecret9\n", QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther, onlyTheOwner},
        {"pasword=TopSecret9\n", QFile::ReadOwner | QFile::WriteOwner, QStringLiteral("linha 1 não reconhecida")},
    };
    for (const Case& c : cases) {
        write(c.text, c.permissions);
        try {
            loadModuleConfig();
            // Reached only if nothing was thrown; the failure is recorded and the loop goes on
            // with the next case.
            ADD_FAILURE() << "accepted " << c.text.constData();
        } catch (const ModuleConfigError& error) {
            // The exception carries UTF-8 bytes, which must be decoded before accented text can be
            // compared.
            const QString message = QString::fromUtf8(error.what());
            // Passing both arguments in one call fills the two places in a single pass, so a
            // percent sign in the path is not taken for a placeholder.
            EXPECT_EQ(message, QStringLiteral("Configuração do módulo %1: %2").arg(path(), c.reason));
            EXPECT_FALSE(message.contains(QStringLiteral("TopSecret9"))) << error.what();
        }
    }
}

// A folder under the configured name is refused, unlike a missing file, which is accepted in
// silence.
TEST_F(ModuleConfigTest, RefusesAFolderInPlaceOfTheFile)
{
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("module.conf")));
    try {
        loadModuleConfig();
        ADD_FAILURE() << "accepted a folder";
    } catch (const ModuleConfigError& error) {
        EXPECT_EQ(QString::fromUtf8(error.what()),
                  QStringLiteral("Configuração do módulo %1: não é um arquivo comum").arg(path()));
    }
}

} // namespace
