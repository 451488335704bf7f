/*
 * Gathers what the SQL console needs from the arguments and the environment, then hands over to
 * runSqlConsole with the process's standard streams. The --bind values are parsed before a driver
 * is installed or a statement read, so a malformed one ends in a usage error with nothing
 * executed. The console's return value becomes the command's exit status.
 */
#include "Commands.h"
#include "SqlConsole.h"

#include "cli/CommandLine.h"
#include "db/embedded/EmbeddedDriver.h"
#include "db/postgres/PostgresDriver.h"

#include <QTextStream>

#include <cstdio>

namespace orvexdb {

int sqlCommand(const QStringList& arguments) {
    const QString program = QStringLiteral("orvexdb sql");
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Runs the statements read from standard input (a line holding only / ends a block) and "
                       "prints each result as CSV. The password comes from ORVEXDB_PASSWORD."));
    parser.addPositionalArgument(QStringLiteral("DB"),
                                 QStringLiteral("the database file, or a server database as a postgresql:// URI or "
                                                "key=value connection string"),
                                 QStringLiteral("sql DB"));
    const QCommandLineOption user(QStringLiteral("user"), QStringLiteral("the user to log in as"),
                                  QStringLiteral("NAME"));
    const QCommandLineOption bind(
        QStringLiteral("bind"),
        QStringLiteral("a parameter: NAME=VALUE, NAME=int:N, NAME=num:X or NAME=date:YYYY-MM-DD (repeatable)"),
        QStringLiteral("NAME=VALUE"));
    parser.addOptions({user, bind});
    // An engaged result is an exit status that ends the command here; an empty one means it goes
    // on with the parsed arguments.
    if (const auto status = cli::parse(parser, program, arguments))
        return *status;
    if (parser.positionalArguments().size() != 1)
        return cli::usageError(parser, program, QStringLiteral("give one database"));

    SqlConsoleOptions options;
    options.databasePath = parser.positionalArguments().constFirst();
    // Empty without --user, in which case the console passes neither a user nor a password to the
    // database.
    options.user = parser.value(user);
    try {
        for (const QString& value : parser.values(bind))
            options.binds.append(parseBind(value));
    } catch (const std::exception& error) {
        return cli::usageError(parser, program, QString::fromUtf8(error.what()));
    }
    // Passwords never go on the command line, where any user of the machine can read them.
    options.password = qEnvironmentVariable("ORVEXDB_PASSWORD");
    // Both drivers are installed whichever form the path has, before the console starts.
    db::embedded::installDriver();
    db::postgres::installDriver();
    QTextStream errors(stderr);
    QTextStream output(stdout);
    QTextStream input(stdin);
    return runSqlConsole(options, input, output, errors);
}

} // namespace orvexdb
