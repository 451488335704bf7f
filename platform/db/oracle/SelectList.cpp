/*
 * Works out where each select item's expression ends and its alias begins, then adds casts and
 * aliases as text around the pieces. Items are judged partly by their source tokens and partly by
 * the text already chosen for output, so word rewrites have to run before the naming does. Field
 * types and exact names are reported for one SELECT only, while aliases are added at every level.
 */
#include "db/oracle/SelectList.h"

namespace db::oracle {

namespace {

// Reads the source tokens, so a TO_DATE that was already rewritten still counts as one. A ||
// counts only at the depth of the first piece: A || B is text, but in COUNT(A || B) it lies one
// paren deeper and the item is an integer.
FieldType hintFor(const SqlPieces& p, int first, int last) {
    for (int k = first; k <= last; ++k) {
        if (p.isOp(k, "||") && p.depth(k) == p.depth(first))
            return FieldType::String;
    }
    // The call must span the whole item; SUM(A) / 2 closes its paren before the end and gets no
    // hint.
    const bool singleCall = p.isOp(first + 1, "(") && p.match(first + 1) == last;
    if (first == last && p.isWord(first, "SYSDATE"))
        return FieldType::DateTime;
    if (!singleCall)
        return FieldType::Other;
    if (oneOf(p, first,
              {"TO_CHAR", "UPPER", "LOWER", "SUBSTR", "TRIM", "LTRIM", "RTRIM", "LPAD", "RPAD", "REPLACE", "INITCAP"}))
        return FieldType::String;
    if (p.isWord(first, "TO_DATE"))
        return FieldType::DateTime;
    if (p.isWord(first, "COUNT"))
        return FieldType::Integer;
    if (oneOf(p, first, {"TO_NUMBER", "SUM", "AVG"}))
        return FieldType::Float;
    return FieldType::Other;
}

} // namespace

bool isSimpleColumn(const SqlPieces& p, int first, int last) {
    for (int k = first; k <= last; ++k) {
        const bool namePosition = (k - first) % 2 == 0;
        if (namePosition) {
            if (!p.isName(k))
                return false;
            // An unquoted name whose output is more than its capitals was replaced, as SYSDATE is,
            // and then needs an alias to keep its Oracle name.
            const Piece& pc = p.at(k);
            if (pc.token.kind == SqlTokenKind::Word && pc.out != pc.raw.toUpper())
                return false;
        } else if (!p.isOp(k, ".")) {
            return false;
        }
    }
    return (last - first) % 2 == 0;
}

void nameSelectColumns(SqlPieces& p, const QVector<QueryLevel>& levels, QHash<QString, FieldType>* hints,
                       QSet<QString>* exactNames) {
    // The leftmost SELECT outside parens; in a UNION the first branch therefore supplies the
    // names.
    int outermost = -1;
    for (const QueryLevel& q : levels) {
        if (q.depth == 0 && (outermost < 0 || q.select < outermost))
            outermost = q.select;
    }
    for (const QueryLevel& q : levels) {
        int first = q.select + 1;
        while (oneOf(p, first, {"DISTINCT", "ALL", "UNIQUE"}))
            ++first;
        const int last = (q.from >= 0 ? q.from : q.end + 1) - 1;
        if (first > last)
            continue;
        for (const auto& item : splitAtCommas(p, first, last, q.depth)) {
            const int a = item.first;
            const int b = item.second;
            if (p.isOp(b, "*"))
                continue;
            int exprEnd = b;
            bool aliased = false;
            // A trailing name is an alias only when an operand ends just before it. After an
            // operator or a dot it belongs to the expression, and without the exception the END of
            // CASE ... ELSE 0 END would pass for an alias.
            if (b > a && p.isName(b) && !p.isOp(b - 1, ".") && !oneOf(p, b, {"END", "NULL"})) {
                const SqlTokenKind prev = p.token(b - 1).kind;
                if (p.isWord(b - 1, "AS")) {
                    aliased = true;
                    exprEnd = b - 2;
                } else if (p.isOp(b - 1, ")") || p.isName(b - 1) || prev == SqlTokenKind::String ||
                           prev == SqlTokenKind::Number || prev == SqlTokenKind::Parameter) {
                    aliased = true;
                    exprEnd = b - 1;
                }
            }
            QString name;
            const bool rowid = p.isWord(exprEnd, "ROWID") && (exprEnd == a || (exprEnd == a + 2 && p.isOp(a + 1, ".")));
            if (rowid) {
                // The engine's row address stands for Oracle's ROWID, which reaches the client as text.
                p.at(a).before.prepend(QStringLiteral("CAST("));
                p.at(exprEnd).after.append(QStringLiteral(" AS TEXT)"));
            }
            bool exact = true; // the server returns the name as written here
            if (aliased) {
                name = nameOf(p, b);
                exact = p.token(b).kind == SqlTokenKind::QuotedIdentifier;
            } else if (rowid) {
                name = QStringLiteral("ROWID");
                // Without an alias, b is also exprEnd, so this must be appended after the cast's
                // closing text.
                p.at(b).after += QStringLiteral(" AS \"ROWID\"");
            } else if (isSimpleColumn(p, a, b)) {
                name = nameOf(p, b);
                exact = false;
            } else {
                // Built from the source text, so nvl(a, 0) is named NVL(A,0) whatever the function
                // was rewritten to.
                name = p.compactSource(a, b);
                p.at(b).after += QStringLiteral(" AS ") + quotedName(name);
            }
            if (exactNames && exact && q.select == outermost)
                exactNames->insert(name);
            if (hints && q.select == outermost) {
                const FieldType hint = rowid ? FieldType::String : hintFor(p, a, exprEnd);
                if (hint != FieldType::Other)
                    hints->insert(name, hint);
            }
        }
    }
}

} // namespace db::oracle
