#pragma once
// Oracle's DATE is a calendar day and a time of day with no time zone, so the same value must come
// back on every workstation. A QDateTime in local time cannot hold a time that the local zone skips
// when daylight saving starts (Brazil's midnight of 04/11/2018, Chile's of 03/09/2023): Qt makes it
// invalid, and it would read as null.

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace db {

// The local date-time with these fields; one the local zone skips keeps its fields all the same,
// at the offset the zone had just before the gap (so it still sorts between its neighbours).
QDateTime wallClock(const QDate& date, const QTime& time);

} // namespace db
