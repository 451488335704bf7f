/*
 * Widens a || operator to its whole chain by locating the first operand backwards and the later
 * ones forwards, then swaps the operators for commas and wraps the chain in open and close.
 * primaryStart and primaryEnd refuse an operand they cannot delimit. New text goes into the fields
 * of existing tokens, so indexes hold throughout.
 */
#include "db/oracle/Concatenation.h"

#include "db/DatabaseError.h"
#include "db/oracle/OracleTranslator.h"

namespace db::oracle {

namespace {

// Nested expressions are counted: CASE CASE END END takes open through 1, 2, 1, 0, and the last
// END is returned.
int caseEnd(const SqlPieces& p, int k) {
    int open = 0;
    for (int i = k; i < p.size(); ++i) {
        if (p.isWord(i, "CASE"))
            ++open;
        else if (p.isWord(i, "END") && --open == 0)
            return i;
    }
    throw DatabaseError::oracle(905, QStringLiteral("missing keyword"));
}

int caseStart(const SqlPieces& p, int k) {
    int open = 0;
    for (int i = k; i >= 0; --i) {
        if (p.isWord(i, "END"))
            ++open;
        else if (p.isWord(i, "CASE") && --open == 0)
            return i;
    }
    throw DatabaseError::oracle(905, QStringLiteral("missing keyword"));
}

int primaryEnd(const SqlPieces& p, int k) {
    // A sign belongs to the operand after ||, so a || -b is taken whole.
    if (p.isOp(k, "-") || p.isOp(k, "+"))
        return primaryEnd(p, k + 1);
    if (k >= p.size())
        unsupported(QStringLiteral("this operand of ||"));
    if (p.isWord(k, "CASE"))
        return caseEnd(p, k);
    if (p.isOp(k, "("))
        return p.match(k);
    if (p.isName(k)) {
        while (p.isOp(k + 1, ".") && p.isName(k + 2))
            k += 2;
        return p.isOp(k + 1, "(") ? p.match(k + 1) : k;
    }
    const SqlTokenKind kind = p.token(k).kind;
    if (kind == SqlTokenKind::String || kind == SqlTokenKind::Number || kind == SqlTokenKind::Parameter)
        return k;
    unsupported(QStringLiteral("this operand of ||"));
}

int primaryStart(const SqlPieces& p, int k) {
    if (p.isOp(k, ")")) {
        const int open = p.match(k);
        // A name before the parenthesis makes it a call such as s.f(x), whose start is then sought
        // from f; after a clause word the parenthesis itself is the start.
        if (!p.isName(open - 1) || isClauseWord(p, open - 1))
            return open;
        k = open - 1;
    } else if (p.isWord(k, "END")) {
        return caseStart(p, k);
    }
    if (p.isName(k)) {
        while (p.isOp(k - 1, ".") && p.isName(k - 2))
            k -= 2;
        return k;
    }
    // An index of -1, from || as the first token, ends in the refusal instead of reading a token.
    const SqlTokenKind kind = k >= 0 ? p.token(k).kind : SqlTokenKind::Whitespace;
    if (kind == SqlTokenKind::String || kind == SqlTokenKind::Number || kind == SqlTokenKind::Parameter)
        return k;
    unsupported(QStringLiteral("this operand of ||"));
}

bool isArithmetic(const SqlPieces& p, int k) {
    return p.isOp(k, "+") || p.isOp(k, "-") || p.isOp(k, "*") || p.isOp(k, "/");
}

} // namespace

void rewriteConcatenation(SqlPieces& p, const QString& open, const QString& close) {
    for (int k = 0; k < p.size(); ++k) {
        if (!p.isOp(k, "||"))
            continue;
        const int start = primaryStart(p, k - 1);
        int end = primaryEnd(p, k + 1);
        p.at(k).out = QStringLiteral(",");
        while (p.isOp(end + 1, "||")) {
            p.at(end + 1).out = QStringLiteral(",");
            end = primaryEnd(p, end + 2);
        }
        // Looking at the two ends is enough: in a || b + c || d the chain stops at b, with + next
        // to it.
        if (isArithmetic(p, start - 1) || isArithmetic(p, end + 1))
            unsupported(QStringLiteral("|| mixed with arithmetic without parentheses"));
        p.at(start).before.prepend(open);
        p.at(end).after.append(close);
        k = end;
    }
}

} // namespace db::oracle
