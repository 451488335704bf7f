/*
 * Walks a statement's tokens once and reports, through found, a simple column set against a lone
 * value. A comparison operator is tried with the value on its right, then on its left; IN and
 * BETWEEN are looked at on request. In a comparison, a name or value counts as a whole operand
 * when no joining operator touches it.
 */
#include "db/oracle/ComparedColumns.h"

#include "db/oracle/SelectList.h"

#include <algorithm>
#include <initializer_list>

namespace db::oracle {

void forEachComparedColumn(const SqlPieces& p, const std::function<bool(int k)>& isValue, bool listsAndRanges,
                           const std::function<void(int value, int first, int last)>& found) {
    if (!oneOf(p, 0, {"SELECT", "WITH", "UPDATE", "DELETE", "INSERT"}))
        return;
    int assignmentsEnd = 0; // UPDATE ... SET a = 1 assigns, it does not compare
    if (p.isWord(0, "UPDATE")) {
        // Without a top-level WHERE this runs to p.size(), so the whole top level counts as
        // assignments; sub-selects lie deeper and are still examined.
        while (assignmentsEnd < p.size() && !(p.depth(assignmentsEnd) == 0 && p.isWord(assignmentsEnd, "WHERE")))
            ++assignmentsEnd;
    }
    const auto oneOfOps = [&](int k, std::initializer_list<const char*> operators) {
        return std::any_of(operators.begin(), operators.end(), [&](const char* op) { return p.isOp(k, op); });
    };
    const auto isLoneValue = [&](int k) { return k >= 0 && k < p.size() && isValue(k); };
    // Tokens that make the neighbouring name or value part of a larger operand.
    const auto joinsBefore = [&](int k) { return oneOfOps(k, {"||", "+", "-", "*", "/", "."}); };
    const auto joinsAfter = [&](int k) { return joinsBefore(k) || p.isOp(k, "("); };
    // For t.a the column ends at a and starts two tokens earlier, at t; -1 means no simple column
    // ends here.
    const auto columnEndingAt = [&](int last) {
        const int first = p.isOp(last - 1, ".") ? last - 2 : last;
        return first >= 0 && !joinsBefore(first - 1) && isSimpleColumn(p, first, last) ? first : -1;
    };
    for (int k = 1; k + 1 < p.size(); ++k) {
        if (k < assignmentsEnd && p.depth(k) == 0)
            continue;
        if (oneOfOps(k, {"=", "<>", "!=", "^=", "<", "<=", ">", ">="})) {
            if (isLoneValue(k + 1) && !joinsAfter(k + 2)) {
                if (const int first = columnEndingAt(k - 1); first >= 0)
                    found(k + 1, first, k - 1);
            } else if (isLoneValue(k - 1) && !joinsBefore(k - 2)) {
                // The value stands first, as in 5 = t.a, so the column is read forwards: t at k +
                // 1, a at k + 3.
                const int first = k + 1;
                const int last = p.isOp(first + 1, ".") ? first + 2 : first;
                if (!joinsAfter(last + 1) && isSimpleColumn(p, first, last))
                    found(k - 1, first, last);
            }
            continue;
        }
        if (!listsAndRanges)
            continue;
        const auto listOfValues = [&](int open) {
            const auto items = splitAtCommas(p, open + 1, p.match(open) - 1, p.depth(open) + 1);
            // A one-token item has equal ends, so (1, 2 + 3) fails on its second item.
            return !items.isEmpty() && std::all_of(items.begin(), items.end(), [&](const QPair<int, int>& item) {
                return item.first == item.second && isLoneValue(item.first);
            });
        };
        const bool in = p.isWord(k, "IN") && p.isOp(k + 1, "(") && listOfValues(k + 1);
        const bool between = p.isWord(k, "BETWEEN") && isLoneValue(k + 1) && p.isWord(k + 2, "AND");
        if (!in && !between)
            continue;
        // In a NOT IN (1, 2) the column ends before NOT, two tokens back from IN.
        const int last = p.isWord(k - 1, "NOT") ? k - 2 : k - 1;
        if (const int first = last >= 0 ? columnEndingAt(last) : -1; first >= 0)
            found(in ? k + 2 : k + 1, first, last);
    }
}

} // namespace db::oracle
