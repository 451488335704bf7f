#include "app/host/ExitStatus.h"

#include <QRegularExpression>

#include <algorithm>
#include <iterator>

namespace {

// The Oracle numbers the drivers give a server that is away or not yet (or no longer) taking work;
// a wrong password, a missing database or a refused certificate stay wrong on the next try.
constexpr int unavailableCodes[] = {
    1033,  // starting up or shutting down
    3113,  // the connection was lost under a statement
    3114,  // not connected: lost before the statement
    12170, // no answer within the connect timeout
    12516, // every connection slot taken
    12541, // nothing listens at the address
    16000, // only standbys reachable, as during a failover
};

} // namespace

bool serverUnavailable(const QString& message) {
    // The first code is the failure's own; a message may quote further ones it led to.
    static const QRegularExpression oracleCode(QStringLiteral("\\bORA-(\\d{5})"));
    const QRegularExpressionMatch match = oracleCode.match(message);
    return match.hasMatch() && std::find(std::begin(unavailableCodes), std::end(unavailableCodes),
                                         match.captured(1).toInt()) != std::end(unavailableCodes);
}
