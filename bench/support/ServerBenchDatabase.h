#pragma once
// The same demo data on a PostgreSQL server and in an embedded database file, made once and reused
// by later runs: the server database is named after the scale and the seed and carries its creation
// day in its comment once it is complete; the file has a marker file beside it holding that day.

#include <QDate>
#include <QString>
#include <QStringList>

#include <memory>

class QProcess;

namespace bench {

struct DemoPair {
    // Connection string of the server database without user or password file: the host program
    // takes the user and the password from its own settings.
    QString server;
    // The same database as the superuser, for baselines that read it directly.
    QString serverAsSuperuser;
    QString file;
    QString ownerPassword;
    QString rolePassword;
    // The day the demo data was made; its receivings lie in the 90 days before it.
    QDate madeOn;
};

// From the program's arguments: the server as a superuser's key=value connection string (--pg, else
// R207_BENCH_PG; an error when neither is given), the folder of the file (--folder, default the
// temporary folder), --scale BOXES (default defaultBoxes) and --seed S (default 1).
DemoPair demoPair(const QStringList& arguments, qint64 defaultBoxes = 1000000);

// Starts the host program at `program` headless to the PDF file pdf on database (the pair's file,
// or a connection string to its server database) as the demo supervisor: company 1, the last 30
// days of the data, based on its last day; its output and errors merged.
std::unique_ptr<QProcess> startHostReport(const QString& program, const QString& database, const DemoPair& pair,
                                          const QString& pdf);

} // namespace bench
