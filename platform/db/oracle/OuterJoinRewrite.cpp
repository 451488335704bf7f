/*
 * Replaces Oracle's (+) conditions by LEFT JOINs. Conditions carrying a marker are lifted out of
 * WHERE and filed under the table they mark, together with the other tables they name. The FROM
 * list is then rebuilt from groups: an unmarked table starts one, and a marked table joins the
 * group holding the tables it depends on once those are in place. Token positions stay fixed while
 * text is blanked or replaced, so the bounds taken at the start hold to the end.
 */
#include "db/oracle/OuterJoinRewrite.h"

#include "db/DatabaseError.h"
#include "db/oracle/JoinOrder.h"
#include "db/oracle/OracleTranslator.h"

#include <QSet>

#include <algorithm>

namespace db::oracle {

namespace {

bool isMarker(const SqlPieces& p, int k) {
    return p.isOp(k, "(") && p.isOp(k + 1, "+") && p.isOp(k + 2, ")");
}

// Skips a parenthesized sub-select starting at k; returns the index to continue from.
int skipSubquery(const SqlPieces& p, int k) {
    // Lands on the closing parenthesis, so the caller's ++k leaves the sub-select, whose markers
    // belong to its own query level.
    return p.isOp(k, "(") && p.isWord(k + 1, "SELECT") ? p.match(k) : k;
}

struct Term {
    int first;
    int last;
};

// The AND inside BETWEEN is no separator: a BETWEEN 1 AND 2 AND b = 3 gives two terms, a BETWEEN 1
// AND 2 and b = 3. Deeper tokens are passed over, so a parenthesized condition stays in one term.
QVector<Term> splitConjunction(const SqlPieces& p, int first, int last, int depth) {
    QVector<Term> terms;
    int start = first;
    bool betweenPending = false;
    for (int k = first; k <= last; ++k) {
        if (p.depth(k) != depth)
            continue;
        if (p.isWord(k, "BETWEEN")) {
            betweenPending = true;
        } else if (p.isWord(k, "AND")) {
            if (betweenPending) {
                betweenPending = false;
                continue;
            }
            terms.append({start, k - 1});
            start = k + 1;
        }
    }
    terms.append({start, last});
    return terms;
}

// What one outer-joined table needs: the conditions for its ON clause, and the other tables of
// this FROM list that must be placed before it.
struct OuterTable {
    QStringList conditions;
    QSet<QString> dependsOn;
};

} // namespace

void rewriteOuterJoins(SqlPieces& p, const QueryLevel& q, OuterJoinPlacement placement) {
    if (q.where < 0 || q.from < 0)
        return;
    const int first = q.where + 1;
    const int last = q.clauseEnd - 1;
    QVector<int> markers;
    bool topLevelOr = false;
    for (int k = first; k <= last; ++k) {
        k = skipSubquery(p, k);
        if (isMarker(p, k))
            markers.append(k);
        if (p.isWord(k, "OR") && p.depth(k) == q.depth)
            topLevelOr = true;
    }
    if (markers.isEmpty())
        return;
    if (topLevelOr)
        throw DatabaseError::oracle(1719, QStringLiteral("outer join operator (+) not allowed in operand of OR or IN"));

    const auto items = splitAtCommas(p, q.from + 1, q.where - 1, q.depth);
    // Runs parallel to items: aliases[i] names items[i]. The last name counts, so emp e is known
    // as e and s.emp as emp; an item that ends otherwise gets an empty string.
    QStringList aliases;
    for (const auto& item : items) {
        for (int k = item.first; k <= item.second; ++k) {
            if (p.depth(k) == q.depth && (p.isWord(k, "JOIN") || p.isWord(k, "ON")))
                throw DatabaseError::oracle(25156,
                                            QStringLiteral("old style outer join (+) cannot be used with ANSI joins"));
        }
        aliases.append(p.isName(item.second) ? nameOf(p, item.second) : QString());
    }

    QHash<QString, OuterTable> outer;
    for (const Term& term : splitConjunction(p, first, last, q.depth)) {
        QSet<QString> marked;
        QVector<int> termMarkers;
        bool hasOr = false;
        bool hasSubquery = false;
        for (int k = term.first; k <= term.last; ++k) {
            if (p.isOp(k, "(") && p.isWord(k + 1, "SELECT")) {
                hasSubquery = true;
                k = p.match(k);
                continue;
            }
            // Unlike topLevelOr, this also sees an OR within parentheses.
            hasOr = hasOr || p.isWord(k, "OR");
            if (isMarker(p, k))
                termMarkers.append(k);
        }
        if (termMarkers.isEmpty())
            continue;
        if (hasOr)
            throw DatabaseError::oracle(1719,
                                        QStringLiteral("outer join operator (+) not allowed in operand of OR or IN"));
        if (hasSubquery)
            unsupported(QStringLiteral("a sub-select in an outer-join condition"));
        for (int k : termMarkers) {
            if (p.depth(k) != q.depth)
                unsupported(QStringLiteral("the (+) marker inside parentheses"));
            // In b.id(+) the marker starts at k, so id, the dot and b are at k - 1, k - 2 and k -
            // 3.
            if (!(p.isName(k - 1) && p.isOp(k - 2, ".") && p.isName(k - 3)))
                unsupported(QStringLiteral("the (+) marker on a column without its table alias"));
            marked.insert(nameOf(p, k - 3));
        }
        if (marked.size() > 1)
            throw DatabaseError::oracle(1468, QStringLiteral("a predicate may reference only one outer-joined table"));
        const QString table = *marked.begin();
        if (!aliases.contains(table))
            throw DatabaseError::oracle(904, QStringLiteral("\"%1\": invalid identifier").arg(table));
        OuterTable& entry = outer[table];
        for (int k = term.first; k <= term.last; ++k) {
            // A name after a dot is skipped, so s.b.id offers s alone. Names outside this FROM
            // list, such as a table of an enclosing query, create no dependency.
            if (p.isName(k) && p.isOp(k + 1, ".") && !p.isOp(k - 1, ".")) {
                const QString name = nameOf(p, k);
                if (name != table && aliases.contains(name))
                    entry.dependsOn.insert(name);
            }
        }
        // The markers go first so that text() returns the condition without them, and the term is
        // blanked once copied. 1=1 keeps the WHERE well formed: WHERE a.id = b.id(+) AND a.x = 2
        // becomes WHERE 1=1 AND a.x = 2, with (a.id = b.id) kept for the ON clause.
        for (int m : termMarkers)
            p.blank(m, m + 2);
        entry.conditions.append(QStringLiteral("(") + p.text(term.first, term.last).trimmed() + QStringLiteral(")"));
        p.blank(term.first, term.last);
        p.at(term.first).out = QStringLiteral(" 1=1 ");
    }

    // Each group is one item of the FROM list: an inner table, then the outer joins placed after it.
    struct Group {
        QString text;
        QSet<QString> aliases;
    };
    QVector<Group> groups;
    QVector<int> pending;
    for (int i = 0; i < items.size(); ++i) {
        if (outer.contains(aliases[i]))
            pending.append(i);
        else
            groups.append({p.text(items[i].first, items[i].second).trimmed(), {aliases[i]}});
    }
    if (groups.isEmpty()) {
        // Every table outer-joined: mutual when each one waits for another.
        bool anyFree = false;
        for (int i : pending)
            anyFree = anyFree || outer[aliases[i]].dependsOn.isEmpty();
        if (!anyFree)
            throw DatabaseError::oracle(1416, QStringLiteral("two tables cannot be outer-joined to each other"));
        unsupported(QStringLiteral("an outer join without an inner table"));
    }
    // With the inner tables merged into one group, the outer joins all follow them, and the search
    // for a target below has a single candidate.
    if (placement == OuterJoinPlacement::AfterAllTables) {
        for (int g = 1; g < groups.size(); ++g) {
            groups[0].text += tableSeparator(q) + groups[g].text;
            groups[0].aliases.unite(groups[g].aliases);
        }
        groups.resize(1);
    }
    const auto placed = [&](const QString& alias) {
        return std::any_of(groups.begin(), groups.end(), [&](const Group& g) { return g.aliases.contains(alias); });
    };
    while (!pending.isEmpty()) {
        int chosen = -1;
        // Takes the first table in FROM order whose dependencies are placed. With FROM a, c, b,
        // where c depends on b and b on a, b is joined first and c in the next round. If none is
        // ready, some tables wait for each other in a circle.
        for (int j = 0; j < pending.size() && chosen < 0; ++j) {
            const OuterTable& t = outer[aliases[pending[j]]];
            bool ready = true;
            for (const QString& d : t.dependsOn)
                ready = ready && placed(d);
            if (ready)
                chosen = j;
        }
        if (chosen < 0)
            throw DatabaseError::oracle(1416, QStringLiteral("two tables cannot be outer-joined to each other"));
        const int i = pending.takeAt(chosen);
        const OuterTable& t = outer[aliases[i]];
        // The group that holds the first table the conditions name takes the join; the groups of the
        // other tables they name join it first, as an ON clause sees only its own side's tables.
        int target = -1;
        for (int g = 0; g < groups.size(); ++g) {
            const bool named = std::any_of(t.dependsOn.begin(), t.dependsOn.end(),
                                           [&](const QString& d) { return groups[g].aliases.contains(d); });
            if (!named)
                continue;
            if (target < 0) {
                target = g;
                continue;
            }
            groups[target].text += QStringLiteral(" CROSS JOIN ") + groups[g].text;
            groups[target].aliases.unite(groups[g].aliases);
            // Later groups move down one place, so g steps back to visit the one now in this slot;
            // target is smaller than g and stays right.
            groups.remove(g--);
        }
        // Conditions such as b.x(+) = 1 name no other table; the join then goes to the first
        // group.
        if (target < 0)
            target = 0;
        groups[target].text += QStringLiteral("\n LEFT JOIN ") + p.text(items[i].first, items[i].second).trimmed() +
                               QStringLiteral(" ON ") + t.conditions.join(QStringLiteral(" AND "));
        groups[target].aliases.insert(aliases[i]);
    }
    QStringList from;
    for (const Group& g : groups)
        from.append(g.text);
    // The items' texts are already copied into groups, so their tokens, commas included, can be
    // blanked; the new list goes into the out of the first one.
    p.blank(items.first().first, items.last().second);
    p.at(items.first().first).out = QStringLiteral(" ") + from.join(QStringLiteral(", ")) + QStringLiteral("\n");
}

} // namespace db::oracle
