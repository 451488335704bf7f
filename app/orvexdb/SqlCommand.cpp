#include "Commands.h"
#include "SqlConsole.h"

#include "db/embedded/EmbeddedDriver.h"

#include <QTextStream>

#include <cstdio>

namespace orvexdb {

int sqlCommand(const QStringList& arguments) {
    QTextStream errors(stderr);
    QTextStream output(stdout);
    QTextStream input(stdin);
    SqlConsoleOptions options;
    try {
        for (int i = 0; i < arguments.size(); ++i) {
            const QString& argument = arguments.at(i);
            const bool hasValue = i + 1 < arguments.size();
            if (argument == QLatin1String("--user") && hasValue)
                options.user = arguments.at(++i);
            else if (argument == QLatin1String("--bind") && hasValue)
                options.binds.append(parseBind(arguments.at(++i)));
            else if (!argument.startsWith(QLatin1String("--")) && options.databasePath.isEmpty())
                options.databasePath = argument;
            else
                throw std::invalid_argument("unexpected argument: " + argument.toStdString());
        }
    } catch (const std::exception& error) {
        errors << QString::fromUtf8(error.what()) << '\n';
        return 1;
    }
    if (options.databasePath.isEmpty()) {
        errors << "usage: orvexdb sql DB [--user NAME] [--bind NAME=VALUE]... < statements\n";
        return 1;
    }
    // Passwords never go on the command line, where any user of the machine can read them.
    options.password = qEnvironmentVariable("ORVEXDB_PASSWORD");
    db::embedded::installDriver();
    return runSqlConsole(options, input, output, errors);
}

} // namespace orvexdb
