/*
 * Brings an existing database file up to date by running the plan statements one at a time as the
 * owner, counting an object that is already there as done, so that the upgrade can be repeated.
 */
#include "hostdb/PlanSchema.h"

#include "hostdb/HostDatabase.h"

#include "db/DatabaseError.h"
#include "db/embedded/DatabaseAdmin.h"

#include <QFile>

namespace hostdb {

namespace {
constexpr int nameAlreadyUsed = 955;
}

QStringList planStatements() {
    return {
        QStringLiteral("CREATE INDEX orvex_pcp.ix_lote_entrada_produto ON orvex_pcp.lote_entrada (sequencial_produto)"),
    };
}

void upgradeHostDatabase(const QString& path, const QString& ownerPassword) {
    if (!QFile::exists(path))
        throw db::DatabaseError(QStringLiteral("%1 does not exist").arg(path));
    db::embedded::DatabaseAdmin admin(path, kOwner, ownerPassword);
    for (const QString& statement : planStatements()) {
        try {
            admin.runStatements({statement});
        } catch (const db::DatabaseError& error) {
            // Only this error is passed over; the loop then goes on with the next statement.
            if (error.code() != nameAlreadyUsed)
                throw;
        }
    }
}

} // namespace hostdb
