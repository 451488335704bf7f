#include "Commands.h"

#include "hostdb/HostDatabase.h"

#include "db/embedded/EmbeddedDriver.h"

#include <QElapsedTimer>
#include <QTextStream>

#include <cstdio>
#include <stdexcept>

namespace orvexdb {

namespace {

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
    QTextStream errors(stderr);
    QTextStream output(stdout);
    hostdb::HostDatabaseSettings settings;
    hostdb::DemoOptions demo;
    bool withDemo = false;
    try {
        for (int i = 0; i < arguments.size(); ++i) {
            const QString& argument = arguments.at(i);
            const bool hasValue = i + 1 < arguments.size();
            if (argument == QLatin1String("--demo")) {
                withDemo = true;
            } else if (argument == QLatin1String("--scale") && hasValue) {
                demo.boxCount = positiveNumber(argument, arguments.at(++i));
                withDemo = true;
            } else if (argument == QLatin1String("--seed") && hasValue) {
                demo.seed = static_cast<std::uint64_t>(positiveNumber(argument, arguments.at(++i)));
                withDemo = true;
            } else if (!argument.startsWith(QLatin1String("--")) && settings.path.isEmpty()) {
                settings.path = argument;
            } else {
                throw std::invalid_argument("unexpected argument: " + argument.toStdString());
            }
        }
    } catch (const std::exception& error) {
        errors << QString::fromUtf8(error.what()) << '\n';
        return 1;
    }
    if (settings.path.isEmpty()) {
        errors << "usage: orvexdb create DB [--demo] [--scale BOXES] [--seed S]\n";
        return 1;
    }
    // Passwords come only from the environment: never from the command line, never printed.
    settings.ownerPassword = qEnvironmentVariable("ORVEXDB_PASSWORD");
    settings.rolePassword = qEnvironmentVariable("ORVEXDB_ROLE_PASSWORD");
    if (settings.ownerPassword.isEmpty() || settings.rolePassword.isEmpty()) {
        errors << "Set ORVEXDB_PASSWORD (owner and demo users) and ORVEXDB_ROLE_PASSWORD (role ORVEX_USER).\n";
        return 1;
    }
    if (withDemo)
        settings.demo = demo;

    db::embedded::installDriver();
    QElapsedTimer timer;
    timer.start();
    try {
        const hostdb::DemoCounts counts = hostdb::createHostDatabase(settings);
        output << "Created " << settings.path << " (owner " << hostdb::kOwner << ", role " << hostdb::kRole << ")";
        if (withDemo)
            output << " with " << counts.empresas << " companies, " << counts.produtos << " products, "
                   << counts.fornecedores << " suppliers, " << counts.recepcoes << " receivings, " << counts.rastreados
                   << " traced items, " << counts.lotes << " boxes; users " << hostdb::kUsuarioSupervisor << " and "
                   << hostdb::kUsuarioConsulta;
        output << " in " << QString::number(double(timer.elapsed()) / 1000.0, 'f', 1) << " s\n";
    } catch (const std::exception& error) {
        errors << QString::fromUtf8(error.what()) << '\n';
        return 1;
    }
    return 0;
}

} // namespace orvexdb
