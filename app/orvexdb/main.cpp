// orvexdb: the operator's console for the embedded database. "orvexdb COMMAND ARGS..."
#include "Commands.h"

#include "cli/CommandLine.h"

#include <QCoreApplication>

namespace {

// Dispatches the console's first argument to one of the commands in a fixed table. The same table
// supplies the command list in the help text, so a row added there is both listed and runnable.
// The outer parser stops at the command's name, and the remaining arguments reach the command
// unparsed; its return value becomes the process's exit status.
struct Command {
    const char* name;
    int (*run)(const QStringList& arguments);
    const char* summary;
};

// One line per command; each command parses its own options ("orvexdb COMMAND --help").
const Command commands[] = {
    {"sql", orvexdb::sqlCommand, "runs the statements read from standard input, results as CSV"},
    {"create", orvexdb::createCommand, "creates a database, with demo data on request"},
    {"upgrade", orvexdb::upgradeCommand, "adds to an existing database what the report's plans need"},
};

QString description() {
    QString text = QStringLiteral("The console of the embedded database. Commands (orvexdb COMMAND --help for "
                                  "their options):\n");
    // The width -7 pads on the right to the length of "upgrade", so the summaries line up; a
    // longer name would push its own out of line.
    for (const Command& command : commands)
        text += QStringLiteral("  %1  %2\n").arg(QLatin1String(command.name), -7).arg(QLatin1String(command.summary));
    return text + QStringLiteral("Passwords come only from the environment: ORVEXDB_PASSWORD, ORVEXDB_ROLE_PASSWORD.");
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    const QString program = QStringLiteral("orvexdb");
    QCommandLineParser parser;
    parser.setApplicationDescription(description());
    parser.addPositionalArgument(QStringLiteral("command"),
                                 QStringLiteral("sql, create or upgrade, then its arguments"),
                                 QStringLiteral("COMMAND [ARGS...]"));
    // Everything after the command's name belongs to the command.
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    // mid(1) drops the program's own name, which would otherwise be taken for the command.
    if (const auto status = cli::parse(parser, program, QCoreApplication::arguments().mid(1)))
        return *status;
    QStringList arguments = parser.positionalArguments();
    if (arguments.isEmpty())
        return cli::usageError(parser, program, QStringLiteral("no command given"));
    // For sql --user A db, name becomes "sql" and arguments keeps --user, A and db. The comparison
    // below is case-sensitive.
    const QString name = arguments.takeFirst();
    for (const Command& command : commands)
        if (name == QLatin1String(command.name))
            return command.run(arguments);
    return cli::usageError(parser, program, QStringLiteral("unknown command: ") + name);
}
