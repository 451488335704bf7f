#include "hostdb/HostSession.h"

#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/Query.h"

namespace hostdb {

void writeHostSessionParameters(const QString& databaseAlias, int language) {
    const db::Database* database = db::Database::find(databaseAlias);
    if (!database)
        throw db::DatabaseError(QStringLiteral("Unknown database: %1").arg(databaseAlias));

    QList<QPair<QString, QString>> lines;
    for (const QString& line : database->params()) {
        const int equals = line.indexOf(QLatin1Char('='));
        const QString name = (equals < 0 ? line : line.left(equals)).trimmed();
        if (name.isEmpty() || name.contains(QLatin1String("PASSWORD"), Qt::CaseInsensitive))
            continue;
        lines.append({name, equals < 0 ? QString() : line.mid(equals + 1)});
    }
    lines.append({QStringLiteral("LANGUAGE"), QString::number(language)});

    db::Query query;
    query.setDatabaseName(databaseAlias);
    query.sql().setText(QStringLiteral("delete orvex.orvex_session where name like '*BDE*%'"));
    query.execSQL();
    query.sql().setText(
        QStringLiteral("insert into orvex.orvex_session (name, n_value, c_value) values (:name, :n_value, :c_value)"));
    int order = 0;
    for (const auto& [name, value] : lines) {
        query.paramByName(QStringLiteral("name")).setAsString(QStringLiteral("*BDE*") + name);
        query.paramByName(QStringLiteral("n_value")).setAsInteger(++order);
        query.paramByName(QStringLiteral("c_value")).setAsString(value);
        query.execSQL();
    }
}

} // namespace hostdb
