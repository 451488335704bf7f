// The clock rule at its boundaries: exactly three hours apart passes, one second more does not.

#include "host/ServerClock.h"

#include <gtest/gtest.h>

namespace {

TEST(ServerClock, ThreeHoursEitherWayIsTheLimit)
{
    const QDateTime workstation(QDate(2024, 6, 1), QTime(12, 0, 0, 400));
    struct Case {
        qint64 serverAhead; // seconds
        bool tooFar;
    };
    const Case cases[] = {
        {0, false},         {3 * 3600, false}, {-3 * 3600, false}, {3 * 3600 + 1, true},
        {-3 * 3600 - 1, true}, {86400, true},   {-86400, true},
    };
    // The server speaks in whole seconds; the workstation's milliseconds must not tip the balance.
    const QDateTime wholeSeconds(QDate(2024, 6, 1), QTime(12, 0, 0));
    for (const Case& c : cases)
        EXPECT_EQ(serverClockTooFar(wholeSeconds.addSecs(c.serverAhead), workstation), c.tooFar) << c.serverAhead;
}

} // namespace
