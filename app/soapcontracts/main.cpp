// Prints what the module registers with the SOAP runtime at load, as JSON on standard output, so
// that the contracts can be checked from outside the process.
#include "services/Contracts.h"
#include "soap/InterfaceRegistry.h"
#include "soap/RegistryJson.h"
#include "soap/RemotableTypeRegistry.h"

#include <QJsonDocument>

#include <cstdio>
#include <exception>

int main() {
    try {
        services::registerContracts();
        const auto json =
            soap::registriesToJson(soap::InterfaceRegistry::instance(), soap::RemotableTypeRegistry::instance());
        const QByteArray text = QJsonDocument(json).toJson(QJsonDocument::Indented);
        std::fwrite(text.constData(), 1, static_cast<std::size_t>(text.size()), stdout);
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "soapcontracts: %s\n", error.what());
        return 1;
    }
}
