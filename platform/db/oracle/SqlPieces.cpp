/*
 * Pairs up parens and records their depth once, when the statement is loaded; the later searches
 * for clauses and list items rely on that depth instead of parsing again. Rewrites change only the
 * emitted text, so significant indexes, tokens and source text stay valid through all of them.
 * Rendering joins the pieces in their original order, trivia included.
 */
#include "db/oracle/SqlPieces.h"

#include "db/DatabaseError.h"

#include <QRegularExpression>
#include <QStack>

#include <algorithm>

namespace db::oracle {

SqlPieces::SqlPieces(const QString& source, const QVector<SqlToken>& tokens) {
    int depth = 0;
    QStack<int> open;
    for (const SqlToken& t : tokens) {
        Piece p;
        p.token = t;
        p.raw = t.length > 0 ? source.mid(t.start, t.length) : t.text;
        if (t.kind == SqlTokenKind::LineComment) {
            // A line comment would swallow anything a rewrite appends after it on the same line.
            p.out = QStringLiteral("/*") + p.raw.mid(2).replace(QLatin1String("*/"), QLatin1String("* /")) +
                    QStringLiteral("*/");
        } else {
            p.out = p.raw;
        }
        if (!t.isTrivia()) {
            const int k = m_significant.size();
            // Depth falls before a ')' is recorded and rises only after a '(' is, so in F(A) the
            // pieces F, ( and ) have depth 0 and A has 1. Both partners are linked here, and
            // unbalanced input throws, so every paren of a finished object has a match.
            if (t.isOperator(")")) {
                if (open.isEmpty())
                    throw DatabaseError::oracle(907, QStringLiteral("missing left parenthesis"));
                --depth;
                p.match = open.pop();
                m_pieces[m_significant[p.match]].match = k;
            }
            p.depth = depth;
            if (t.isOperator("(")) {
                open.push(k);
                ++depth;
            }
            m_significant.append(m_pieces.size());
        }
        m_pieces.append(p);
    }
    if (!open.isEmpty())
        throw DatabaseError::oracle(907, QStringLiteral("missing right parenthesis"));
}

bool SqlPieces::isName(int k) const {
    return k >= 0 && k < size() &&
           (token(k).kind == SqlTokenKind::Word || token(k).kind == SqlTokenKind::QuotedIdentifier);
}

bool SqlPieces::hasHint(int k, const char* upperName) const {
    // Only the trivia between k and the next significant piece is searched, or the rest of the
    // statement when k is the last one.
    const int end = k + 1 < size() ? m_significant[k + 1] : m_pieces.size();
    for (int i = m_significant[k] + 1; i < end; ++i) {
        const Piece& piece = m_pieces[i];
        if (piece.token.kind == SqlTokenKind::Whitespace)
            continue;
        // Oracle reads hints only from the first comment after the keyword.
        if (!piece.raw.startsWith(QLatin1String("/*+")) && !piece.raw.startsWith(QLatin1String("--+")))
            return false;
        static const QRegularExpression words(QStringLiteral("[A-Za-z_$#][A-Za-z0-9_$#]*"));
        // Whole words are compared, so ORDERED is not found inside a longer name such as
        // ORDERED_X.
        for (auto it = words.globalMatch(piece.raw); it.hasNext();) {
            if (it.next().captured().toUpper() == QLatin1String(upperName))
                return true;
        }
        return false;
    }
    return false;
}

QString SqlPieces::text(int from, int to) const {
    QString s;
    for (int i = m_significant[from]; i <= m_significant[to]; ++i)
        s += m_pieces[i].before + m_pieces[i].out + m_pieces[i].after;
    return s;
}

// Takes the source text, not the rewritten one. Blanks and lower case disappear inside literals
// too: 'a b' || x becomes 'AB'||X.
QString SqlPieces::compactSource(int from, int to) const {
    QString s;
    for (int k = from; k <= to; ++k)
        s += at(k).raw;
    s.remove(QLatin1Char(' ')).remove(QLatin1Char('\t')).remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
    return s.toUpper();
}

// Also drops text that earlier rewrites inserted, so replacement text must be set after this call.
// The tokens remain: a blanked FROM is still found by isWord and findQueryLevels.
void SqlPieces::blank(int from, int to) {
    for (int i = m_significant[from]; i <= m_significant[to]; ++i) {
        m_pieces[i].before.clear();
        m_pieces[i].out.clear();
        m_pieces[i].after.clear();
    }
}

QString SqlPieces::render() const {
    QString s;
    for (const Piece& p : m_pieces)
        s += p.before + p.out + p.after;
    return s;
}

// Scans forward from each SELECT on its own. For SELECT A FROM T WHERE B = 1 ORDER BY A, from is
// 2, where is 4, clauseEnd is 8 and end is 10; without the ORDER BY, clauseEnd is 8 and end is 7.
QVector<QueryLevel> findQueryLevels(const SqlPieces& pieces) {
    static const char* const clauseEnds[] = {"GROUP", "ORDER",     "HAVING", "CONNECT", "START",
                                             "UNION", "INTERSECT", "MINUS",  "EXCEPT",  "FOR"};
    static const char* const setOperators[] = {"UNION", "INTERSECT", "MINUS", "EXCEPT"};
    QVector<QueryLevel> levels;
    for (int k = 0; k < pieces.size(); ++k) {
        if (!pieces.isWord(k, "SELECT"))
            continue;
        QueryLevel q;
        q.select = k;
        q.depth = pieces.depth(k);
        q.ordered = pieces.hasHint(k, "ORDERED");
        int i = k + 1;
        for (; i < pieces.size(); ++i) {
            // The ')' that closes a subquery carries the outer depth, so it ends the scan and
            // stays outside the level.
            if (pieces.depth(i) < q.depth || pieces.isOp(i, ";"))
                break;
            // Skips nested parens, so the FROM of a subquery or of EXTRACT(YEAR FROM D) is not
            // taken for this query's own.
            if (pieces.depth(i) != q.depth)
                continue;
            bool setOperator = false;
            for (const char* w : setOperators)
                setOperator = setOperator || pieces.isWord(i, w);
            // The SELECT after a set operator becomes a level of its own through the outer loop.
            if (setOperator)
                break;
            if (q.from < 0 && pieces.isWord(i, "FROM")) {
                q.from = i;
            } else if (q.from >= 0 && q.where < 0 && q.clauseEnd < 0 && pieces.isWord(i, "WHERE")) {
                q.where = i;
            } else if (q.clauseEnd < 0) {
                for (const char* w : clauseEnds) {
                    if (pieces.isWord(i, w)) {
                        q.clauseEnd = i;
                        break;
                    }
                }
            }
        }
        q.end = i - 1;
        if (q.clauseEnd < 0)
            q.clauseEnd = i;
        levels.append(q);
    }
    // Stable, so SELECTs of equal depth keep their source order.
    std::stable_sort(levels.begin(), levels.end(),
                     [](const QueryLevel& a, const QueryLevel& b) { return a.depth > b.depth; });
    return levels;
}

// Commas inside calls lie deeper and do not split: A, F(B, C) at depth 0 gives [0, 0] and [2, 7].
// An empty range, as between the parens of F(), gives no items.
QVector<QPair<int, int>> splitAtCommas(const SqlPieces& pieces, int first, int last, int depth) {
    QVector<QPair<int, int>> items;
    int start = first;
    for (int k = first; k <= last; ++k) {
        if (pieces.depth(k) == depth && pieces.isOp(k, ",")) {
            items.append({start, k - 1});
            start = k + 1;
        }
    }
    if (start <= last)
        items.append({start, last});
    return items;
}

bool oneOf(const SqlPieces& p, int k, std::initializer_list<const char*> words) {
    for (const char* w : words) {
        if (p.isWord(k, w))
            return true;
    }
    return false;
}

QString quotedName(const QString& name) {
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

// Does not check k, unlike isWord and isOp, so the caller must pass a valid index.
QString nameOf(const SqlPieces& p, int k) {
    const SqlToken& t = p.token(k);
    return t.kind == SqlTokenKind::QuotedIdentifier ? t.text : t.text.toUpper();
}

// Lets castTextOperands tell UPPER(A) LIKE from AND (A) LIKE, where the word before the paren must
// stay outside the cast.
bool isClauseWord(const SqlPieces& p, int k) {
    return oneOf(p, k, {"AND",    "OR",   "NOT", "IN",   "EXISTS", "SELECT",  "WHERE", "ON",     "WHEN",
                        "THEN",   "ELSE", "AS",  "IS",   "LIKE",   "BETWEEN", "FROM",  "VALUES", "BY",
                        "HAVING", "ANY",  "ALL", "SOME", "INTO",   "SET",     "JOIN"});
}

} // namespace db::oracle
