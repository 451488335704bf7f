/*
 * Checks how SQL text is cut into tokens and which parameter names are drawn from it. The kinds
 * helper writes a token list as one line of letters and texts, which keeps the expected results
 * short. Separate tests hold the offsets to the source and the errors for unfinished quotes and
 * comments to Oracle's codes.
 */
#include "db/SqlTokenizer.h"
#include "db/DatabaseError.h"

#include <gtest/gtest.h>

using db::SqlTokenKind;

namespace {

QString kinds(const QString& sql) {
    QString out;
    for (const db::SqlToken& t : db::SqlTokenizer::tokenize(sql)) {
        // Blanks are left out to keep the rows readable; the offsets test below is the one that
        // counts them.
        if (t.kind == SqlTokenKind::Whitespace)
            continue;
        // The token kind is the index here, so the letters must stay in the order of the
        // SqlTokenKind enumerators, one for each.
        static const char* names[] = {"W", "Q", "S", "N", "P", "C", "O", "L", "B", "_"};
        out += QString::fromLatin1(names[static_cast<int>(t.kind)]) + QLatin1Char('[') + t.text + QLatin1String("] ");
    }
    return out.trimmed();
}

} // namespace

TEST(SqlTokenizer, SplitsEveryKindAndKeepsQuotedTextWhole) {
    struct Case {
        const char* sql;
        const char* expected;
    };
    // A token's text is its content, not its source: quotes are removed and doubled ones become
    // one, and a parameter loses its colon. A double colon is a token of its own, so the word
    // after it is no parameter.
    const Case cases[] = {
        {"select a.b from t", "W[select] W[a] O[.] W[b] W[from] W[t]"},
        {"'it''s -- :x /*'", "S[it's -- :x /*]"},
        {"\"Código\" x", "Q[Código] W[x]"},
        {"\"a\"\"b\"\"\" \"\"", "Q[a\"b\"] Q[]"},
        {"a = :DATA_BASE + :1", "W[a] O[=] P[DATA_BASE] O[+] P[1]"},
        {"::TIPO_DOC", "C[::] W[TIPO_DOC]"},
        {"x -- :p (+)\ny", "W[x] L[-- :p (+)] W[y]"},
        {"/*TIPO_DOC(R) = ::TIPO_DOC TIPO_DOC(R)*/z", "B[/*TIPO_DOC(R) = ::TIPO_DOC TIPO_DOC(R)*/] W[z]"},
        {"f.id(+)=r.id", "W[f] O[.] W[id] O[(] O[+] O[)] O[=] W[r] O[.] W[id]"},
        {"12.5 .5 1e3 a||b<=c<>d", "N[12.5] N[.5] N[1e3] W[a] O[||] W[b] O[<=] W[c] O[<>] W[d]"},
        {"x:=1", "W[x] O[:=] N[1]"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kinds(QString::fromUtf8(c.sql)), QString::fromUtf8(c.expected)) << c.sql;
}

TEST(SqlTokenizer, OffsetsCoverTheSourceExactly) {
    // Joining the source pieces must give the statement back, so start and length include quotes,
    // blanks and comments that the token's text may leave out.
    const QString sql = QStringLiteral("select 'a''b', \"Q\" -- c\n from /* x */ t where :p = 1");
    QString rebuilt;
    for (const db::SqlToken& t : db::SqlTokenizer::tokenize(sql))
        rebuilt += sql.mid(t.start, t.length);
    EXPECT_EQ(rebuilt, sql);
}

TEST(SqlTokenizer, UnterminatedQuotesAndCommentsFailInOracleForm) {
    struct Case {
        const char* sql;
        int code;
    };
    const Case cases[] = {
        {"select 'abc from dual", 1756},
        {"select \"abc from dual", 1740},
        {"select 1 from dual /* no end", 1742},
        {"select 1 /* a */ from dual /*/", 1742},
    };
    for (const Case& c : cases) {
        try {
            db::SqlTokenizer::tokenize(QString::fromUtf8(c.sql));
            // Without this line a statement accepted by mistake would pass unnoticed.
            ADD_FAILURE() << c.sql;
        } catch (const db::DatabaseError& e) {
            EXPECT_EQ(e.code(), c.code) << c.sql;
            // The code is padded to five digits, so 1756 must read ORA-01756.
            EXPECT_TRUE(
                QString::fromUtf8(e.what()).startsWith(QStringLiteral("ORA-%1: ").arg(c.code, 5, 10, QLatin1Char('0'))))
                << e.what();
        }
    }
}

TEST(SqlTokenizer, ParameterNamesAreDistinctUpperCaseInOrder) {
    struct Case {
        const char* sql;
        QStringList expected;
    };
    // Names differing only in case are one parameter, kept at its first place: :b, :a, :B gives B,
    // A. Quoted text, comments and a double colon yield none.
    const Case cases[] = {
        {"select :b, :a, :B from dual", {"B", "A"}},
        {"where x = :1 and y = :data_base and z <= :DATA_BASE", {"1", "DATA_BASE"}},
        {"select ':no' from t -- :no\n /* :no */ where \"A:no\" = ::lit", {}},
        {"/*S(R) = ::S S(R)*/ x = :Chave", {"CHAVE"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(db::parameterNames(QString::fromUtf8(c.sql)), c.expected) << c.sql;
}
