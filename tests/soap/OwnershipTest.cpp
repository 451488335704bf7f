/*
 * Checks who owns the objects held by a SOAP data class, and when they are freed. A destruction
 * hook appends the address of each instance that goes to a list, which the tests compare with
 * addresses noted while the objects were alive. The setter tests add that strings are copied and
 * that a member, once set, stays marked.
 */
#include "services/WSCTe.h"

#include <gtest/gtest.h>

namespace {

// Records the order in which instances reach the end of their destruction.
class DestructionLog : public ::testing::Test {
protected:
    void SetUp() override {
        TRemotable::setDestructionHook([this](const TRemotable* gone) { freed.push_back(gone); });
    }
    // The hook captures this, so it has to go before the fixture does.
    void TearDown() override { TRemotable::setDestructionHook(nullptr); }
    std::vector<const TRemotable*> freed;
};

TEST_F(DestructionLog, CCeFreesArrayElementsThenDateTimesThenItself) {
    auto cce = std::make_unique<WSCTe::CCe2>();
    soap::ObjectArray<WSCTe::CampoCCe2> campos;
    campos.push_back(std::make_unique<WSCTe::CampoCCe2>());
    campos.push_back(std::make_unique<WSCTe::CampoCCe2>());
    // Noted before the move, because campos then gives its elements up to cce.
    const std::vector<const TRemotable*> items{campos[0].get(), campos[1].get()};
    cce->setCampoCCe(std::move(campos));
    // Set in reverse member order: the release order follows the members, not the setter calls.
    cce->setDataRetornoSefaz(std::make_unique<TXSDateTime>());
    cce->setDataEmissao(std::make_unique<TXSDateTime>());
    // Built before the reset, as the accessors need a living cce.
    const std::vector<const TRemotable*> expected{items[0], items[1], cce->DataEmissao(), cce->DataRetornoSefaz(),
                                                  cce.get()};
    cce.reset();
    EXPECT_EQ(freed, expected);
}

TEST_F(DestructionLog, EmptyInstanceFreesOnlyItself) {
    auto cce = std::make_unique<WSCTe::CCe2>();
    const TRemotable* self = cce.get();
    cce.reset();
    EXPECT_EQ(freed, std::vector<const TRemotable*>{self});
}

TEST_F(DestructionLog, SetterTakesTheObjectAndFreesTheOneItReplaces) {
    WSCTe::CCe2 cce;
    auto first = std::make_unique<TXSDateTime>();
    const TRemotable* firstAddress = first.get();
    cce.setDataEmissao(std::move(first));
    EXPECT_EQ(cce.DataEmissao(), firstAddress);
    cce.setDataEmissao(std::make_unique<TXSDateTime>());
    // The list holds one address: cce and its second date are still alive here.
    EXPECT_EQ(freed, std::vector<const TRemotable*>{firstAddress});
    EXPECT_TRUE(cce.DataEmissao_Specified());
}

TEST(Setters, CopyStringsAndMarkTheMemberForGood) {
    WSCTe::CCe2 cce;
    EXPECT_FALSE(cce.ChaveCTe_Specified());
    QString chave = QStringLiteral("3524");
    cce.setChaveCTe(chave);
    chave.append(QLatin1Char('9'));
    EXPECT_EQ(cce.ChaveCTe(), "3524");
    // Even a null string marks the member, since the mark follows the call and not the value.
    cce.setChaveCTe(QString());
    EXPECT_TRUE(cce.ChaveCTe_Specified());
    EXPECT_FALSE(cce.Log_Specified());
}

} // namespace
