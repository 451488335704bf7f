/*
 * Turns the commas at a FROM list's own depth into CROSS JOIN when the level is marked ordered;
 * deeper commas stay.
 */
#include "db/oracle/JoinOrder.h"

namespace db::oracle {

void keepJoinOrder(SqlPieces& p, const QueryLevel& q) {
    if (!q.ordered || q.from < 0)
        return;
    // Without a WHERE the list runs up to clauseEnd.
    const int last = (q.where >= 0 ? q.where : q.clauseEnd) - 1;
    for (int k = q.from + 1; k <= last; ++k) {
        if (p.depth(k) == q.depth && p.isOp(k, ","))
            p.at(k).out = QStringLiteral(" CROSS JOIN");
    }
}

QString tableSeparator(const QueryLevel& q) {
    return q.ordered ? QStringLiteral(" CROSS JOIN ") : QStringLiteral(", ");
}

} // namespace db::oracle
