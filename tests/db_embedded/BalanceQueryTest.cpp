/*
 * Runs the balance query against the embedded engine and compares its rows with the fixture's
 * expected ones. Each test starts from the engine fixture's database with the balance schema added
 * by its owner, then queries through application sessions. The second test narrows the result by
 * document values and by a list staged in a table.
 */
#include "BalanceQueryFixture.h"
#include "EngineFixture.h"

using balance::balanceQuery;
using balance::sectionsOff;
using enginetest::EngineTest;

class BalanceQueryTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        db::embedded::DatabaseAdmin admin(path, QStringLiteral("ORVEX"), enginetest::ownerPassword);
        admin.runStatements(balance::schemaDdl);
    }
};

TEST_F(BalanceQueryTest, ReturnsTheBalancePerTracedItemWithOuterJoinedSupplier)
{
    auto c = session();
    QStringList columns;
    const auto result = balance::rows(*c, sectionsOff(balanceQuery()), balance::baseValues(), &columns);
    EXPECT_EQ(columns, balance::columns);
    EXPECT_EQ(result, balance::expectedRows());
}

TEST_F(BalanceQueryTest, SectionsAndStagedListsFilterRows)
{
    auto c = session();
    QVariantMap values = balance::baseValues();
    values.insert("TIPO_DOC", "NF");
    values.insert("NUMERO_DOC", "C1");
    auto both = balance::rows(*c, balanceQuery(), values);
    ASSERT_EQ(both.size(), 1);
    EXPECT_EQ(both[0].value(0), QVariant(100LL));

    // The staged number 200 is what FILTRA_PRODUTOS makes the query filter by, so just the row
    // with 200 in its first column remains.
    run(*c, "INSERT INTO ORVEX.CLAUSULA_IN ( CHAVE , \nNUMERO ) \nVALUES ( :CHAVE , :DADOS )", {1, QStringLiteral("200")});
    values = balance::baseValues();
    values.insert("FILTRA_PRODUTOS", 1.0);
    auto products = balance::rows(*c, sectionsOff(balanceQuery()), values);
    ASSERT_EQ(products.size(), 1);
    EXPECT_EQ(products[0].value(0), QVariant(200LL));

    // Another session staged nothing: its own list is empty.
    auto other = session();
    EXPECT_TRUE(balance::rows(*other, sectionsOff(balanceQuery()), values).isEmpty());
}
