#include "app/host/HostOptions.h"

namespace {

int wholeNumber(const QString& option, const QString& text, int low, int high)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < low || value > high)
        throw HostOptionsError(QStringLiteral("%1 needs a whole number from %2 to %3, not \"%4\"")
                                   .arg(option)
                                   .arg(low)
                                   .arg(high)
                                   .arg(text)
                                   .toStdString());
    return value;
}

} // namespace

HostOptions parseHostOptions(const QStringList& arguments)
{
    HostOptions options;
    options.modulePath = QStringLiteral(R207_MODULE_FILE);
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& option = arguments.at(i);
        if (option == QLatin1String("--help") || option == QLatin1String("-h")) {
            options.help = true;
            continue;
        }
        if (i + 1 >= arguments.size())
            throw HostOptionsError("unknown option or missing value: " + option.toStdString());
        const QString& value = arguments.at(++i);
        if (option == QLatin1String("--db"))
            options.databasePath = value;
        else if (option == QLatin1String("--user"))
            options.userName = value;
        else if (option == QLatin1String("--company"))
            options.company = wholeNumber(option, value, 1, 9999);
        else if (option == QLatin1String("--language"))
            options.language = wholeNumber(option, value, 1, 3);
        else if (option == QLatin1String("--module"))
            options.modulePath = value;
        else
            throw HostOptionsError("unknown option: " + option.toStdString());
    }
    return options;
}

QString hostUsage()
{
    return QStringLiteral(
        "usage: r207host [--db PATH] [--user NAME] [--company N] [--language 1|2|3] [--module LIB]\n"
        "  --db        database file (default: service_name of the module configuration)\n"
        "  --user      database user (default: user_name of the module configuration)\n"
        "  --company   company made current after the login (default 1)\n"
        "  --language  1 Portuguese, 2 Spanish, 3 English (default 1)\n"
        "  --module    the report module library (default: the one built with this program)\n"
        "The passwords come from the module configuration (R207_MODULE_CONFIG or ~/.config/r207/module.conf,\n"
        "readable only by its owner) or from R207_PASSWORD and R207_ROLE_PASSWORD.\n");
}
