#include "data/SessionSetup.h"

#include "db/DatabaseError.h"
#include "db/Query.h"

#include <QRegularExpression>

namespace {

bool plainIdentifier(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z][A-Za-z0-9_$#]{0,127}$"));
    return pattern.match(text).hasMatch();
}

} // namespace

void setUpSession(const QString& alias, const QString& roleName, const QString& rolePassword, double empresa)
{
    // The message names the setting only: its value may be a password.
    if (!plainIdentifier(roleName))
        throw db::DatabaseError(QStringLiteral("O nome do papel na configuração do módulo não é válido"));
    if (!plainIdentifier(rolePassword))
        throw db::DatabaseError(QStringLiteral("A senha do papel na configuração do módulo está vazia ou não é válida"));

    db::Query query;
    query.setDatabaseName(alias);
    // A server connection that has to log in again after losing its server runs them again.
    query.setSetsUpSession(true);
    query.sql().setText(QStringLiteral("SET ROLE %1 IDENTIFIED BY %2").arg(roleName, rolePassword));
    query.execSQL();
    query.sql().setText(QStringLiteral("BEGIN ORVEX.SET_NLS_PARAMETERS; END;"));
    query.execSQL();
    query.sql().setText(QStringLiteral("BEGIN ORVEX.PKG_ORVEX.SET_EMPRESA(:empresa); END;"));
    query.paramByName(QStringLiteral("empresa")).setAsFloat(empresa);
    query.execSQL();
}
