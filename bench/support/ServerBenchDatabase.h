#pragma once
// The same demo data on a PostgreSQL server and in an embedded database file, made once and reused
// by later runs: the server database is named after the scale and the seed and carries its creation
// day in its comment once it is complete; the file has a marker file beside it holding that day.

#include <QDate>
#include <QString>

namespace bench {

struct DemoPair {
    // Connection string of the server database without user or password file: the host program
    // takes the user and the password from its own settings.
    QString server;
    QString file;
    QString ownerPassword;
    QString rolePassword;
    // The day the demo data was made; its receivings lie in the 90 days before it.
    QDate madeOn;
};

// superuser: a key=value connection string of a superuser; folder: where the file lives.
DemoPair demoPair(const QString& superuser, const QString& folder, qint64 boxes, quint64 seed);

} // namespace bench
