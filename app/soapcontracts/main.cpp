// Prints what the module registers with the SOAP runtime at load, as JSON on standard output, so
// that the contracts can be checked from outside the process.
#include "cli/CommandLine.h"
#include "services/Contracts.h"
#include "soap/InterfaceRegistry.h"
#include "soap/RegistryJson.h"
#include "soap/RemotableTypeRegistry.h"

#include <QCoreApplication>
#include <QJsonDocument>

#include <cstdio>
#include <exception>

// Registers the service contracts, converts the two shared registries to JSON and writes the
// result to standard output. Registration has to come first, because the conversion reads the
// registries as they stand at that moment. Exceptions are reported on standard error, apart from
// the JSON, with status 1.
int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Prints the interfaces and remotable types the service contracts register, as JSON."));
    if (const auto status = cli::parse(parser, QStringLiteral("soapcontracts"), QCoreApplication::arguments().mid(1)))
        return *status;
    // The tool takes no positional arguments, so a stray one is refused rather than ignored.
    if (!parser.positionalArguments().isEmpty())
        return cli::usageError(parser, QStringLiteral("soapcontracts"),
                               QStringLiteral("unexpected argument: ") + parser.positionalArguments().constFirst());
    try {
        services::registerContracts();
        const auto json =
            soap::registriesToJson(soap::InterfaceRegistry::instance(), soap::RemotableTypeRegistry::instance());
        // The whole text is built before the first byte is written, so an exception up to here
        // leaves no partial JSON on standard output.
        const QByteArray text = QJsonDocument(json).toJson(QJsonDocument::Indented);
        std::fwrite(text.constData(), 1, static_cast<std::size_t>(text.size()), stdout);
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "soapcontracts: %s\n", error.what());
        return 1;
    }
}
