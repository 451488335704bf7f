/*
 * Looks at the token at an index, or at the statement's first words, and either sets that piece's
 * output text in place or refuses the construct.
 */
#include "db/oracle/TokenRewrites.h"

namespace db::oracle {

bool rewriteParameterOrLiteral(SqlPieces& p, int k, const Translation& t, const char* parameterPrefix) {
    Piece& pc = p.at(k);
    switch (pc.token.kind) {
    case SqlTokenKind::Parameter:
        // Slots count from 1, so the first name in t.parameters with prefix ? becomes ?1.
        pc.out = QLatin1String(parameterPrefix) + QString::number(t.parameters.indexOf(pc.token.text.toUpper()) + 1);
        return true;
    case SqlTokenKind::LiteralColon:
        unsupported(QStringLiteral("a literal colon (::) outside quoted text and comments"));
    case SqlTokenKind::String:
        if (pc.token.text.isEmpty())
            pc.out = QStringLiteral("NULL"); // Oracle's empty string is NULL
        return true;
    default:
        return false;
    }
}

void refuseUntranslatable(const SqlPieces& p, int k, std::initializer_list<const char*> alsoRefused) {
    if (oneOf(p, k, {"ROWNUM", "PRIOR", "NEXTVAL", "CURRVAL", "SYSTIMESTAMP"}) || oneOf(p, k, alsoRefused) ||
        (p.isWord(k, "CONNECT") && p.isWord(k + 1, "BY")))
        unsupported(p.token(k).text.toUpper());
}

bool rewriteDivision(SqlPieces& p, int k) {
    if (!p.isOp(k, "/"))
        return false;
    // The factor applies to the left operand before the division, so 7 / 2 becomes 7 * 1.0 / 2,
    // which is 3.5.
    p.at(k).out = QStringLiteral("* 1.0 /");
    return true;
}

void addDeleteFrom(SqlPieces& p) {
    if (p.isWord(0, "DELETE") && !p.isWord(1, "FROM"))
        p.at(0).after = QStringLiteral(" FROM");
}

} // namespace db::oracle
