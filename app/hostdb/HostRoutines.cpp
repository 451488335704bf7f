#include "hostdb/HostRoutines.h"

#include "hostdb/PkgErro.h"
#include "hostdb/PkgInconsistenciaContabil.h"
#include "hostdb/PkgOrvex.h"

namespace hostdb {

void registerHostRoutines()
{
    registerPkgOrvex();
    registerPkgErro();
    registerPkgInconsistenciaContabil();
}

} // namespace hostdb
