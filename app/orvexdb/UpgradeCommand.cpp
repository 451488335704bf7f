/*
 * Upgrades one existing database in place, on a PostgreSQL server or in an embedded file, chosen
 * by the form of the DB argument. A failed upgrade reaches this code as an exception, which is
 * printed to standard error and gives status 1, so the closing message appears only when the
 * chosen branch ran to its end.
 */
#include "Commands.h"

#include "cli/CommandLine.h"
#include "hostdb/PlanSchema.h"
#include "hostdb/postgres/ServerHostDatabase.h"

#include "db/embedded/EmbeddedDriver.h"
#include "db/postgres/PostgresDriver.h"

#include <QTextStream>

#include <stdexcept>

namespace orvexdb {

int upgradeCommand(const QStringList& arguments) {
    const QString program = QStringLiteral("orvexdb upgrade");
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Brings a database made by an earlier \"orvexdb create\" to what a new one is made with for the report's "
        "plans (indexes, the server's settings and statistics), keeping its data and what it has already. A file "
        "is upgraded as its owner, whose password comes from ORVEXDB_PASSWORD; a server database through a "
        "superuser's connection string, the password from PGPASSWORD or PGPASSFILE."));
    parser.addPositionalArgument(QStringLiteral("DB"),
                                 QStringLiteral("the database file, or a server database as a postgresql:// URI or "
                                                "key=value connection string of a superuser"),
                                 QStringLiteral("upgrade DB"));
    if (const auto status = cli::parse(parser, program, arguments))
        return *status;
    // Exactly one database is accepted per run; with none or several the command stops before
    // anything is changed.
    if (parser.positionalArguments().size() != 1)
        return cli::usageError(parser, program, QStringLiteral("give one database"));
    const QString path = parser.positionalArguments().constFirst();
    QTextStream errors(stderr);
    QTextStream output(stdout);
    try {
        if (db::postgres::isServiceName(path)) {
            // The connection string is passed on whole, and ORVEXDB_PASSWORD is not read on this
            // branch.
            hostdb::server::upgradeServerHostDatabase(path);
        } else {
            const QString password = qEnvironmentVariable("ORVEXDB_PASSWORD");
            // Checked before the driver is installed and the file is touched; an unset variable
            // and an empty one count alike.
            if (password.isEmpty()) {
                errors << "Set ORVEXDB_PASSWORD (the owner's).\n";
                return 1;
            }
            db::embedded::installDriver();
            hostdb::upgradeHostDatabase(path, password);
        }
        output << "Upgraded the database\n";
    } catch (const std::exception& error) {
        errors << QString::fromUtf8(error.what()) << '\n';
        return 1;
    }
    return 0;
}

} // namespace orvexdb
