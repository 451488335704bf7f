/*
 * Builds a throwaway host database and offers two ways into it: environment variables for the
 * module's own login, and a ready connection like the host's. The constructor creates the schema
 * with random passwords, then adds the companies and the owner's rights to them in one
 * transaction. The passwords are kept in the object, since both ways in need them. A test has to
 * export the configuration before it creates the module that reads it.
 */
#include "ModuleDatabase.h"

#include "data/SessionSetup.h"

#include "hostdb/HostDatabase.h"
#include "hostdb/HostRoutines.h"
#include "hostdb/LogoBitmap.h"

#include "db/Database.h"
#include "db/embedded/DatabaseAdmin.h"
#include "db/embedded/EmbeddedDriver.h"

#include <QUuid>

namespace moduletest {

namespace {

// The Id128 form is 32 hexadecimal digits without braces or hyphens and may start with a digit,
// hence the letter in front.
QString randomSecret()
{
    // Unquoted role passwords start with a letter.
    return QStringLiteral("P") + QUuid::createUuid().toString(QUuid::Id128);
}

} // namespace

ModuleDatabase::ModuleDatabase()
    : password_(randomSecret())
    , rolePassword_(randomSecret())
{
    db::embedded::installDriver();
    hostdb::registerHostRoutines();
    hostdb::HostDatabaseSettings settings;
    settings.path = path();
    settings.ownerPassword = password_;
    settings.rolePassword = rolePassword_;
    hostdb::createHostDatabase(settings);

    db::embedded::DatabaseAdmin admin(path(), hostdb::kOwner, password_);
    admin.begin();
    auto insert = admin.prepare(QStringLiteral(
        "INSERT INTO orvex_fis.empresa (codigo_empresa, razao_social, logotipo) VALUES (:codigo, :razao, :logo)"));
    insert->bind(0, qlonglong(1));
    insert->bind(1, QStringLiteral("Frigorífico Boa Vista Ltda"));
    insert->bind(2, hostdb::companyLogoBitmap(1, 0x2060a0));
    insert->execute();
    // The statement is executed again, so every position is bound anew. The empty QVariant stores
    // a null logo; without that bind, the first company's picture could be carried over.
    insert->bind(0, qlonglong(2));
    insert->bind(1, QStringLiteral("Açougue São João"));
    insert->bind(2, QVariant());
    insert->execute();
    // The owner may make either company current.
    auto grant = admin.prepare(
        QStringLiteral("INSERT INTO orvex_seg.usuario_empresa (usuario, codigo_empresa) VALUES (:usuario, :empresa)"));
    for (qlonglong empresa : {1, 2}) {
        grant->bind(0, hostdb::kOwner);
        grant->bind(1, empresa);
        grant->execute();
    }
    admin.commit();
}

ModuleDatabase::~ModuleDatabase() = default;

QString ModuleDatabase::path() const
{
    return folder_.filePath(QStringLiteral("host.orvexdb"));
}

void ModuleDatabase::exportModuleConfig() const
{
    // This file is never created, so the values set below are the only source. No role name is
    // exported, which leaves the configuration's default in force.
    qputenv("R207_MODULE_CONFIG", folder_.filePath(QStringLiteral("no-such.conf")).toUtf8());
    qputenv("R207_SERVICE_NAME", path().toUtf8());
    qputenv("R207_USER_NAME", hostdb::kOwner.toUtf8());
    qputenv("R207_PASSWORD", password_.toUtf8());
    qputenv("R207_ROLE_PASSWORD", rolePassword_.toUtf8());
}

std::unique_ptr<db::Database> ModuleDatabase::hostConnection(const QString& alias, const QString& driver) const
{
    auto database = std::make_unique<db::Database>();
    database->setDatabaseName(alias);
    database->setDriverName(driver);
    database->setParams({QStringLiteral("SERVER NAME=") + path(), QStringLiteral("USER NAME=") + hostdb::kOwner,
                         QStringLiteral("PASSWORD=") + password_});
    const QString role = rolePassword_;
    // Installed before open, so the session is set up as part of connecting. The lambda holds
    // copies of the alias and the role password, because it can run after this function's
    // arguments are gone.
    database->setAfterConnect(
        [alias, role](db::Database&) { setUpSession(alias, hostdb::kRole, role, 1); });
    database->open();
    return database;
}

} // namespace moduletest
