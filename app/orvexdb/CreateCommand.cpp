/*
 * Turns the create command's arguments and two environment passwords into host database settings,
 * then builds the database as an embedded file or on a PostgreSQL server. Options are checked
 * first, then the passwords, and only then does database work start, so a bad number or a missing
 * password leaves nothing behind. The form of the DB argument alone picks the branch. Both
 * branches return the same kind of demo counts, which feed a single success line; a failure goes
 * to standard error with status 1.
 */
#include "Commands.h"

#include "cli/CommandLine.h"
#include "hostdb/HostDatabase.h"
#include "hostdb/postgres/ServerConnection.h"
#include "hostdb/postgres/ServerHostDatabase.h"

#include "db/embedded/EmbeddedDriver.h"
#include "db/postgres/PostgresDriver.h"

#include <QElapsedTimer>
#include <QTextStream>

#include <cstdio>
#include <stdexcept>

namespace orvexdb {

namespace {

// Text that is not a number, such as "12x", and a value too big for 64 bits both clear ok, while
// "0" and "-5" parse and are caught by the lower bound. The message is stored as UTF-8, which is
// how createCommand decodes it again.
qint64 positiveNumber(const QString& option, const QString& text) {
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    if (!ok || value < 1)
        throw std::invalid_argument(
            QStringLiteral("%1 needs a whole number above zero, not \"%2\"").arg(option, text).toStdString());
    return value;
}

} // namespace

int createCommand(const QStringList& arguments) {
    const QString program = QStringLiteral("orvexdb create");
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Creates a database with the host's schema and users, in a file or on a PostgreSQL server. The owner's "
        "and the demo users' password comes from ORVEXDB_PASSWORD, the role ORVEX_USER's from "
        "ORVEXDB_ROLE_PASSWORD; a server's superuser password from PGPASSWORD or PGPASSFILE."));
    parser.addPositionalArgument(QStringLiteral("DB"),
                                 QStringLiteral("the database file, or a server database to create as a postgresql:// "
                                                "URI or key=value connection string of a superuser"),
                                 QStringLiteral("create DB"));
    const QCommandLineOption demoOption(QStringLiteral("demo"), QStringLiteral("fills in demo data"));
    const QCommandLineOption scale(QStringLiteral("scale"), QStringLiteral("demo data with this many boxes"),
                                   QStringLiteral("BOXES"));
    const QCommandLineOption seed(QStringLiteral("seed"), QStringLiteral("seed of the demo data"), QStringLiteral("S"));
    parser.addOptions({demoOption, scale, seed});
    if (const auto status = cli::parse(parser, program, arguments))
        return *status;
    if (parser.positionalArguments().size() != 1)
        return cli::usageError(parser, program, QStringLiteral("give one database file"));

    hostdb::HostDatabaseSettings settings;
    settings.path = parser.positionalArguments().constFirst();
    hostdb::DemoOptions demo;
    try {
        // Each option overrides its own field only when given, so --scale 500 alone sets boxCount
        // to 500 and leaves the seed at the default of DemoOptions.
        if (parser.isSet(scale))
            demo.boxCount = positiveNumber(QStringLiteral("--scale"), parser.value(scale));
        if (parser.isSet(seed))
            demo.seed = static_cast<std::uint64_t>(positiveNumber(QStringLiteral("--seed"), parser.value(seed)));
    } catch (const std::invalid_argument& error) {
        return cli::usageError(parser, program, QString::fromUtf8(error.what()));
    }
    // --scale or --seed implies --demo, so neither is silently ignored when --demo is left out.
    const bool withDemo = parser.isSet(demoOption) || parser.isSet(scale) || parser.isSet(seed);
    QTextStream errors(stderr);
    QTextStream output(stdout);
    // Passwords come only from the environment: never from the command line, never printed.
    settings.ownerPassword = qEnvironmentVariable("ORVEXDB_PASSWORD");
    settings.rolePassword = qEnvironmentVariable("ORVEXDB_ROLE_PASSWORD");
    // Both passwords are required for a file and for a server alike, with or without demo data; an
    // unset variable and an empty one are treated the same.
    if (settings.ownerPassword.isEmpty() || settings.rolePassword.isEmpty()) {
        errors << "Set ORVEXDB_PASSWORD (owner and demo users) and ORVEXDB_ROLE_PASSWORD (role ORVEX_USER).\n";
        return 1;
    }
    if (withDemo)
        settings.demo = demo;

    const bool onServer = db::postgres::isServiceName(settings.path);
    QElapsedTimer timer;
    timer.start();
    try {
        hostdb::DemoCounts counts;
        QString created = settings.path;
        if (onServer) {
            counts = hostdb::server::createServerHostDatabase(settings);
            // A connection string may carry a password, so only the database's name is printed.
            created = QStringLiteral("the server database %1")
                          .arg(hostdb::server::ServerConnection::databaseName(settings.path));
        } else {
            // Installed on this branch only, and before createHostDatabase is called.
            db::embedded::installDriver();
            counts = hostdb::createHostDatabase(settings);
        }
        output << "Created " << created << " (owner " << hostdb::kOwner << ", role " << hostdb::kRole << ")";
        if (withDemo)
            output << " with " << counts.empresas << " companies, " << counts.produtos << " products, "
                   << counts.fornecedores << " suppliers, " << counts.recepcoes << " receivings, " << counts.rastreados
                   << " traced items, " << counts.lotes << " boxes; users " << hostdb::kUsuarioSupervisor << " and "
                   << hostdb::kUsuarioConsulta;
        // elapsed() is in milliseconds: 12345 becomes 12.345 and prints as 12.3.
        output << " in " << QString::number(double(timer.elapsed()) / 1000.0, 'f', 1) << " s\n";
    } catch (const std::exception& error) {
        errors << QString::fromUtf8(error.what()) << '\n';
        return 1;
    }
    return 0;
}

} // namespace orvexdb
