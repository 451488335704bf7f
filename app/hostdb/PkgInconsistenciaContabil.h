#pragma once
// Online accounting of the host: an accounting routine that refuses inconsistent entries, and the
// package that records and clears the inconsistencies the session collected on the way.

namespace hostdb {

void registerPkgInconsistenciaContabil();

} // namespace hostdb
