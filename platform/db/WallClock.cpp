#include "db/WallClock.h"

namespace db {

QDateTime wallClock(const QDate& date, const QTime& time) {
    QDateTime local(date, time);
    if (local.isValid() || !date.isValid() || !time.isValid())
        return local;
    // A zone skips at most one stretch a day, so the same time a day earlier has the offset in force
    // before the gap.
    const int offset = QDateTime(date.addDays(-1), time).offsetFromUtc();
    return QDateTime(date, time, Qt::OffsetFromUTC, offset);
}

} // namespace db
