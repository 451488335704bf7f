#pragma once

// The registration entry of each generated contract unit, without the unit's classes.
namespace WSIntegracaoRavex {
void registerUnit();
}
namespace WSIntegracaoSafeTrace {
void registerUnit();
}
namespace WS_CEP {
void registerUnit();
}
namespace WSCTe {
void registerUnit();
}
namespace WSMDFe {
void registerUnit();
}
namespace WSNFe {
void registerUnit();
}
namespace WSCargas {
void registerUnit();
}
