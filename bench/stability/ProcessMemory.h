#pragma once
// What the process holds, as the kernel sees it in /proc/self.

#include <QString>

namespace stability {

// Resident memory (VmRSS of /proc/self/status), in KiB.
long long residentKiB();

// Whether /proc/self/maps still lists the file: a library that dlclose really unloaded is gone from it.
bool isMapped(const QString& path);

} // namespace stability
