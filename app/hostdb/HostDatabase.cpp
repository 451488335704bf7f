/*
 * Builds the host's database from nothing and removes its files again if any step throws.
 * createHostDatabase() checks the passwords and that no target file exists, then build() creates
 * the schemas, the tables and finally the rows. The role must exist before it is granted, and the
 * demo data must be generated before the company grants, which need its counts.
 */
#include "hostdb/HostDatabase.h"

#include "hostdb/DemoWriter.h"
#include "hostdb/HostSchema.h"
#include "hostdb/PkgErro.h"
#include "hostdb/PlanSchema.h"

#include "db/DatabaseError.h"
#include "db/embedded/DatabaseAdmin.h"

#include <QFile>
#include <QRegularExpression>

namespace hostdb {

namespace {

using db::embedded::DatabaseAdmin;

// One prepared insert is run again for each message, bound by position: 0 is :codigo, 1 is
// :mensagem. Codes must be distinct, as codigo_erro is the table's primary key.
void fillErrorMessages(DatabaseAdmin& admin) {
    auto insert = admin.prepare(
        QStringLiteral("INSERT INTO orvex_seg.mensagem_erro (codigo_erro, mensagem) VALUES (:codigo, :mensagem)"));
    for (const auto& [code, message] : hostErrorMessages()) {
        insert->bind(0, qlonglong(code));
        insert->bind(1, message);
        insert->execute();
    }
}

void grantCompanies(DatabaseAdmin& admin, const DemoCounts& counts) {
    auto insert = admin.prepare(
        QStringLiteral("INSERT INTO orvex_seg.usuario_empresa (usuario, codigo_empresa) VALUES (:usuario, :empresa)"));
    for (const CompanyGrant& grant : demoCompanyGrants(counts)) {
        insert->bind(0, grant.usuario);
        insert->bind(1, qlonglong(grant.codigoEmpresa));
        insert->execute();
    }
}

DemoCounts build(const HostDatabaseSettings& settings) {
    DatabaseAdmin::createDatabase(settings.path, kOwner, settings.ownerPassword);
    DatabaseAdmin admin(settings.path, kOwner, settings.ownerPassword);

    // Schemas attach their files, which SQLite refuses inside a transaction; everything after
    // them goes into as few transactions as possible, since every commit waits for the disk.
    for (const HostSchemaOwner& schema : hostSchemas()) {
        if (schema.privateRows)
            admin.createPrivateSchema(schema.name, kRole);
        else
            admin.createSchema(schema.name, kRole);
    }
    admin.runStatements(hostSchemaStatements() + planStatements());

    // Stays as default-constructed when no demo data is asked for, and is returned that way.
    DemoCounts counts;
    admin.begin();
    admin.createRole(kRole, settings.rolePassword);
    admin.grantRole(kRole, kOwner);
    fillErrorMessages(admin);
    if (settings.demo) {
        for (const QString& user : {kUsuarioSupervisor, kUsuarioConsulta}) {
            admin.createUser(user, settings.ownerPassword);
            admin.grantRole(kRole, user);
        }
        {
            // The inner block destroys the writer, and its loaders with it, before the grants are
            // inserted and the transaction commits.
            DemoWriter writer(admin);
            counts = generateDemoData(*settings.demo, writer);
        }
        grantCompanies(admin, counts);
    }
    admin.commit();
    return counts;
}

// The server keeps each persistent schema in a file beside the main one, named after the schema.
QStringList databaseFiles(const QString& path) {
    // For "host.db" this gives host.db, host.db-journal and one name per schema, such as
    // host.db.orvex_fis.
    QStringList files{path, path + QStringLiteral("-journal")};
    for (const HostSchemaOwner& schema : hostSchemas())
        files << path + QLatin1Char('.') + schema.name.toLower();
    return files;
}

} // namespace

std::vector<CompanyGrant> demoCompanyGrants(const DemoCounts& counts) {
    std::vector<CompanyGrant> grants;
    for (const QString& usuario : {kOwner, kUsuarioSupervisor, kUsuarioConsulta}) {
        // Companies are numbered from 1 to counts.empresas. With three of them, kEmpresaRestrita
        // among them, the owner and the supervisor get three grants each and the clerk two, eight
        // in all.
        for (int empresa = 1; empresa <= counts.empresas; ++empresa) {
            if (usuario != kUsuarioConsulta || empresa != kEmpresaRestrita)
                grants.push_back({usuario, empresa});
        }
    }
    return grants;
}

void checkHostPasswords(const HostDatabaseSettings& settings) {
    if (settings.ownerPassword.isEmpty() || settings.rolePassword.isEmpty())
        throw db::DatabaseError(QStringLiteral("The owner's and the role's passwords must not be empty"));
    // SET ROLE takes the password as a plain word, so any other shape would make the role unusable.
    static const QRegularExpression rolePasswordShape(QStringLiteral("^[A-Za-z][A-Za-z0-9_]*$"));
    // "abc_1" passes; "1abc" and "ab-c" are refused.
    if (!rolePasswordShape.match(settings.rolePassword).hasMatch())
        throw db::DatabaseError(QStringLiteral(
            "The role's password must start with a letter and hold only letters, digits and underscores"));
}

DemoCounts createHostDatabase(const HostDatabaseSettings& settings) {
    checkHostPasswords(settings);
    const QStringList files = databaseFiles(settings.path);
    // This check stays outside the try block: a file found here belongs to an earlier database,
    // and the cleanup below would delete it.
    for (const QString& file : files) {
        if (QFile::exists(file))
            throw db::DatabaseError(QStringLiteral("%1 already exists").arg(file));
    }
    try {
        return build(settings);
    } catch (...) {
        // The admin object inside build() is already destroyed by unwinding at this point. Files
        // that were never created are simply not removed, and the original exception goes on to
        // the caller.
        for (const QString& file : files)
            QFile::remove(file);
        throw;
    }
}

} // namespace hostdb
