#pragma once
// The command-line conventions of the project's programs: --help and --version answer on standard
// output with status 0; a usage error goes to standard error with the usage and status 2.

#include <QCommandLineParser>
#include <QString>
#include <QStringList>

#include <optional>

namespace cli {

inline constexpr int kUsageError = 2;

// "<program> <project version>".
QString versionLine(const QString& program);

// Adds --help and --version, then parses the arguments (without the program's name). Returns the
// exit status when the run ends here: the help or the version was asked for, or the arguments are
// not understood.
std::optional<int> parse(QCommandLineParser& parser, const QString& program, const QStringList& arguments);

// Writes "<program>: <problem>" and the usage to standard error; returns kUsageError.
int usageError(const QCommandLineParser& parser, const QString& program, const QString& problem);

} // namespace cli
