#include "hostdb/HostRoutines.h"

#include "hostdb/PkgErro.h"
#include "hostdb/PkgInconsistenciaContabil.h"
#include "hostdb/PkgOrvex.h"

namespace hostdb {

void registerHostRoutines() {
    registerPkgOrvex();
    registerPkgErro();
    registerPkgInconsistenciaContabil();
}

namespace {

// The packages are part of the server: every program that loads this library (the console, the
// host, the tests) finds them in place without a set-up call of its own.
[[maybe_unused]] const bool registeredAtLoad = (registerHostRoutines(), true);

} // namespace

} // namespace hostdb
