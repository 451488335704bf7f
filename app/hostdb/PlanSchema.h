#pragma once
// What the balance report's plans need beyond the host's own tables, for new databases and as an
// upgrade of existing ones. The report reads its statement in parts over ranges of product codes;
// a small part of a long period starts from its products' boxes through an index on the boxes'
// product, rather than walking the whole period's receivings for a few products.

#include <QString>
#include <QStringList>

namespace hostdb {

// Oracle DDL that the embedded driver translates; the server's own script says the same
// (postgres/sql/plan.sql), and both are checked to agree.
QStringList planStatements();

// Adds to an existing database file what planStatements gives a new one, as its owner; what is
// there already is kept. Fails, changing nothing, when the file is missing or the password wrong.
void upgradeHostDatabase(const QString& path, const QString& ownerPassword);

} // namespace hostdb
