// orvexdb: the operator's console for the embedded database. "orvexdb COMMAND ARGS..."
#include "Commands.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

namespace {

struct Command {
    const char* name;
    int (*run)(const QStringList& arguments);
    const char* usage;
};

// One line per command.
const Command commands[] = {
    {"sql", orvexdb::sqlCommand, "sql DB [--user NAME] [--bind NAME=VALUE|NAME=int:N|NAME=num:X|NAME=date:YYYY-MM-DD]..."},
    {"create", orvexdb::createCommand, "create DB [--demo] [--scale BOXES] [--seed S]   (role password from ORVEXDB_ROLE_PASSWORD)"},
};

int usage() {
    QTextStream errors(stderr);
    errors << "usage: orvexdb COMMAND ARGS...\n";
    for (const Command& command : commands)
        errors << "  orvexdb " << command.usage << '\n';
    errors << "The password comes from the environment variable ORVEXDB_PASSWORD.\n";
    return 1;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.isEmpty())
        return usage();
    const QString name = arguments.takeFirst();
    for (const Command& command : commands)
        if (name == QLatin1String(command.name))
            return command.run(arguments);
    return usage();
}
