// Text replacement and the switching of conditional sections in a query's SQL text.

#include "data/RotinasBanco.h"

#include "db/Query.h"

#include <gtest/gtest.h>

namespace {

// A section that is on: both markers are closed comments, so the SQL between them is live and
// TIPO_DOC is a parameter.
const QString tipoDocOn = QStringLiteral(
    "/*TIPO_DOC(I)*/   AND nvl(ri.tipo , r.tipo_certificado )      = :TIPO_DOC /*TIPO_DOC(F)*/");
// The same section switched off. The start marker is no longer closed and the end marker no longer
// opened, so the whole stretch is one comment. The doubled colon is a literal one, which keeps
// TIPO_DOC from being found as a parameter inside it.
const QString tipoDocOff = QStringLiteral(
    "/*TIPO_DOC(R)   AND nvl(ri.tipo , r.tipo_certificado )      = ::TIPO_DOC TIPO_DOC(R)*/");

TEST(SubstituiTexto, ReplacesEveryOccurrenceWithoutSearchingReplacements)
{
    struct Case {
        QString text, searched, replacement, expected;
    };
    // The search goes on behind each replaced piece. In "aaa" the first two letters become "b" and
    // the single "a" left is no match, giving "ba". Likewise the colons put in for ":" are not
    // searched again, which would never end. An empty search text leaves the input as it is.
    const Case cases[] = {
        {QStringLiteral("a:b"), QStringLiteral(":"), QStringLiteral("::"), QStringLiteral("a::b")},
        {QStringLiteral("a:b"), QString(), QStringLiteral("x"), QStringLiteral("a:b")},
        {QStringLiteral("::a::"), QStringLiteral("::"), QStringLiteral(":"), QStringLiteral(":a:")},
        {QStringLiteral("aaa"), QStringLiteral("aa"), QStringLiteral("b"), QStringLiteral("ba")},
        {QStringLiteral("abc"), QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("abc")},
        {QString(), QStringLiteral("x"), QStringLiteral("y"), QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SubstituiTexto(c.text, c.searched, c.replacement), c.expected) << c.text.toStdString();
}

class AlteraSecoesSQLTest : public ::testing::Test {
protected:
    void setText(const QStringList& lines) { query.sql().setStrings(lines); }
    QStringList lines() const { return query.sql().strings(); }

    db::Query query;
};

// Switching rewrites the SQL text, and with it the list of parameters. A parameter outside the
// section must keep its value through both changes.
TEST_F(AlteraSecoesSQLTest, OffAndOnAgainRestoresTheLineExactly)
{
    setText({QStringLiteral("SELECT 1 FROM DUAL WHERE 1 = 1"), tipoDocOn, QStringLiteral("AND x = :OUTRO")});
    // Bound before the first switch, so that losing the value would show.
    query.paramByName(QStringLiteral("OUTRO")).setAsInteger(5);

    AlteraSecoesSQL(query, {QStringLiteral("TIPO_DOC")}, false);
    EXPECT_EQ(lines().at(1), tipoDocOff);
    EXPECT_EQ(query.params().names(), QStringList{QStringLiteral("OUTRO")});
    EXPECT_EQ(query.paramByName(QStringLiteral("OUTRO")).value(), QVariant(qlonglong(5)));

    AlteraSecoesSQL(query, {QStringLiteral("TIPO_DOC")}, true);
    EXPECT_EQ(lines().at(1), tipoDocOn);
    EXPECT_NE(query.findParam(QStringLiteral("TIPO_DOC")), nullptr);
    // The parameter returns with its section but without a value, so a caller must bind it again
    // after switching on.
    EXPECT_FALSE(query.paramByName(QStringLiteral("TIPO_DOC")).isBound());
    EXPECT_EQ(query.paramByName(QStringLiteral("OUTRO")).value(), QVariant(qlonglong(5)));
}

// Switching on what is already on must not alter the colons, and a name without markers in the
// text is passed over without an error.
TEST_F(AlteraSecoesSQLTest, SwitchingToTheCurrentStateOrAnAbsentNameChangesNothing)
{
    const QStringList text{QStringLiteral("SELECT 1 FROM DUAL"), tipoDocOn};
    setText(text);
    AlteraSecoesSQL(query, {QStringLiteral("TIPO_DOC")}, true);
    AlteraSecoesSQL(query, {QStringLiteral("TIPO_DOC")}, true);
    AlteraSecoesSQL(query, {QStringLiteral("NUMERO_DOC")}, false);
    EXPECT_EQ(lines(), text);
}

// A name may mark several sections, and all of them switch together: here A covers the first and
// third lines.
TEST_F(AlteraSecoesSQLTest, SwitchesEveryNameOfTheListAndEveryPairOfAName)
{
    setText({
        QStringLiteral("/*A(I)*/ AND a = :A /*A(F)*/"),
        QStringLiteral("/*B(I)*/ AND b = :B /*B(F)*/"),
        QStringLiteral("/*A(I)*/ OR a2 = :A /*A(F)*/"),
    });
    AlteraSecoesSQL(query, {QStringLiteral("A"), QStringLiteral("B")}, false);
    EXPECT_EQ(lines(), (QStringList{
                           QStringLiteral("/*A(R) AND a = ::A A(R)*/"),
                           QStringLiteral("/*B(R) AND b = ::B B(R)*/"),
                           QStringLiteral("/*A(R) OR a2 = ::A A(R)*/"),
                       }));
    // Each use of A and B lies inside a section, so with all of them off no parameter is left.
    EXPECT_EQ(query.params().count(), 0);
}

// The end marker is only looked for behind the start marker. Without such a pair nothing is
// rewritten, not even the colon of the parameter.
TEST_F(AlteraSecoesSQLTest, AnEndMarkerBeforeItsStartIsLeftAlone)
{
    const QStringList text{QStringLiteral("/*A(F)*/ x /*A(I)*/ = :A")};
    setText(text);
    AlteraSecoesSQL(query, {QStringLiteral("A")}, false);
    EXPECT_EQ(lines(), text);
}

} // namespace
