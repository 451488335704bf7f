#pragma once
// Creates the host's database on the embedded server: the owner, the role ORVEX_USER, the schemas,
// tables and indexes, the error wording, and on request the demo users and data.

#include "hostdb/DemoGenerator.h"

#include <QString>

#include <optional>
#include <vector>

namespace hostdb {

// The owner of every schema; it needs no role, but is granted ORVEX_USER so that it can log in
// the way the host does.
inline const QString kOwner = QStringLiteral("ORVEX");
inline const QString kRole = QStringLiteral("ORVEX_USER");
// Demo users: the supervisor sees every company, the clerk every company but kEmpresaRestrita.
inline const QString kUsuarioSupervisor = QStringLiteral("SUPERVISOR");
inline const QString kUsuarioConsulta = QStringLiteral("CONSULTA");

struct HostDatabaseSettings {
    // The database file, or for a server database its connection string.
    QString path;
    // Password of the owner and of the demo users. Never stored in clear, never printed.
    QString ownerPassword;
    QString rolePassword;
    // Fill with demo data (and create the demo users) when set.
    std::optional<DemoOptions> demo;
};

// Fails when the file exists or a password is empty. A failed creation leaves no file behind.
DemoCounts createHostDatabase(const HostDatabaseSettings& settings);

// What every host database, on a file or on a server, requires of the passwords: none empty, and
// the role's one a plain word, since SET ROLE takes it as one. Never repeats a password in the error.
void checkHostPasswords(const HostDatabaseSettings& settings);

// The demo users' (and the owner's) companies: everyone sees every company but the clerk, who does
// not see kEmpresaRestrita.
struct CompanyGrant {
    QString usuario;
    int codigoEmpresa = 0;
};
std::vector<CompanyGrant> demoCompanyGrants(const DemoCounts& counts);

} // namespace hostdb
