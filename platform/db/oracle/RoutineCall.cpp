/*
 * Looks the dotted name up with three parts and then two, and puts the catalog's SQL name in its
 * place while the argument list stays as it was.
 */
#include "db/oracle/RoutineCall.h"

namespace db::oracle {

int rewriteRoutineCall(SqlPieces& p, int k, TranslationCatalog& catalog) {
    for (int parts = 3; parts >= 2; --parts) {
        QString name = p.token(k).text;
        bool chain = true;
        for (int i = 1; i < parts && chain; ++i) {
            chain = p.isOp(k + 2 * i - 1, ".") && k + 2 * i < p.size() && p.token(k + 2 * i).kind == SqlTokenKind::Word;
            if (chain)
                name += QLatin1Char('.') + p.token(k + 2 * i).text;
        }
        // A longer name never matches by its beginning: A.B.C is not looked up as A.B.
        const int last = k + 2 * (parts - 1);
        if (!chain || p.isOp(last + 1, "."))
            continue;
        const auto routine = catalog.routine(name);
        if (!routine)
            continue;
        p.blank(k, last);
        p.at(k).out = routine->sqlName;
        if (!p.isOp(last + 1, "("))
            p.at(k).after = QStringLiteral("()");
        return last;
    }
    return -1;
}

} // namespace db::oracle
