#pragma once
// The server's wording of errors for the user: a raw server message in, a Portuguese message out.

#include <QString>

#include <utility>
#include <vector>

namespace hostdb {

// The rows of the message table (Oracle error number, Portuguese message).
const std::vector<std::pair<int, QString>>& hostErrorMessages();

void registerPkgErro();

} // namespace hostdb
