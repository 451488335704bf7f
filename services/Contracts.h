#pragma once

namespace services {

// Registers the client contracts of the outside services with the SOAP runtime: the units
// WSIntegracaoRavex, WSIntegracaoSafeTrace, WS_CEP, WSCTe, WSMDFe, WSNFe and WSCargas, in this order.
// The module's load sequence calls it before anything else; later calls do nothing.
void registerContracts();

} // namespace services
