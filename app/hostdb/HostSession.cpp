/*
 * Copies a registered database's parameter lines into the session table as numbered rows. The
 * lines are filtered and split first, then one block deletes the old rows and inserts the new
 * ones, with names and values bound as parameters. An unknown alias throws before anything is
 * sent.
 */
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
        // Splits at the first equals sign only: "A=b=c" gives the name A and the value "b=c". A
        // line without one becomes a name with an empty value.
        const int equals = line.indexOf(QLatin1Char('='));
        const QString name = (equals < 0 ? line : line.left(equals)).trimmed();
        if (name.isEmpty() || name.contains(QLatin1String("PASSWORD"), Qt::CaseInsensitive))
            continue;
        lines.append({name, equals < 0 ? QString() : line.mid(equals + 1)});
    }
    lines.append({QStringLiteral("LANGUAGE"), QString::number(language)});

    // One block, so that the login pays one round trip to a server for all of its rows.
    db::Query query;
    query.setDatabaseName(databaseAlias);
    QStringList block{QStringLiteral("begin delete orvex.orvex_session where name like '*BDE*%';")};
    // Numbering starts at 1 and also fills n_value, which keeps the order of the lines.
    for (int i = 1; i <= lines.size(); ++i)
        block << QStringLiteral(
                     "insert into orvex.orvex_session (name, n_value, c_value) values (:name%1, %1, :c_value%1);")
                     .arg(i);
    block << QStringLiteral("end;");
    query.sql().setText(block.join(QLatin1Char('\n')));
    for (int i = 1; i <= lines.size(); ++i) {
        query.paramByName(QStringLiteral("name%1").arg(i)).setAsString(QStringLiteral("*BDE*") + lines[i - 1].first);
        query.paramByName(QStringLiteral("c_value%1").arg(i)).setAsString(lines[i - 1].second);
    }
    query.execSQL();
}

} // namespace hostdb
