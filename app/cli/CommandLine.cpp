/*
 * Gives a command-line program its shared opening steps: parse() answers the help and version
 * options itself, hands a bad argument to usageError(), and returns no value when the caller
 * should go on with the run.
 */
#include "cli/CommandLine.h"

#include <QTextStream>

namespace cli {

QString versionLine(const QString& program) {
    return program + QLatin1Char(' ') + QStringLiteral(R207_VERSION);
}

std::optional<int> parse(QCommandLineParser& parser, const QString& program, const QStringList& arguments) {
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version(QStringLiteral("version"), QStringLiteral("Displays version information."));
    parser.addOption(version);
    // The parser skips the first entry as the program's name, so the name is put back in front.
    if (!parser.parse(QStringList{program} + arguments))
        return usageError(parser, program, parser.errorText());
    if (parser.isSet(help)) {
        QTextStream(stdout) << parser.helpText();
        return 0;
    }
    if (parser.isSet(version)) {
        QTextStream(stdout) << versionLine(program) << '\n';
        return 0;
    }
    return std::nullopt;
}

int usageError(const QCommandLineParser& parser, const QString& program, const QString& problem) {
    QTextStream(stderr) << program << ": " << problem << "\n\n" << parser.helpText();
    return kUsageError;
}

} // namespace cli
