/*
 * Registers the SOAP contract units under one once_flag, so that threads arriving together wait
 * until the first caller has finished the list.
 */
#include "services/Contracts.h"

#include "services/ContractUnits.h"

#include <mutex>

namespace services {

void registerContracts() {
    static std::once_flag once;
    std::call_once(once, [] {
        WSIntegracaoRavex::registerUnit();
        WSIntegracaoSafeTrace::registerUnit();
        WS_CEP::registerUnit();
        WSCTe::registerUnit();
        WSMDFe::registerUnit();
        WSNFe::registerUnit();
        WSCargas::registerUnit();
    });
}

} // namespace services
