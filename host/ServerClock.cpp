/*
 * Allows 10800 seconds of difference either way; a gap of exactly three hours still passes.
 */
#include "host/ServerClock.h"

bool serverClockTooFar(const QDateTime& server, const QDateTime& workstation)
{
    constexpr qint64 limit = 3 * 60 * 60;
    QDateTime local = workstation;
    local.setTime(QTime(local.time().hour(), local.time().minute(), local.time().second()));
    return server.addSecs(-limit) > local || server.addSecs(limit) < local;
}
