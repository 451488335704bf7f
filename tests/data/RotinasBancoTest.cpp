// The utility routines against a host database on the module's own connection.

#include "ModuleDatabase.h"

#include "data/RotinasBanco.h"
#include "data/U_Datamodule_Library.h"

#include "db/DatabaseError.h"
#include "db/Query.h"
#include "support/ScriptedResponder.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Creating the database is costly, so the suite shares one database and one module. Whatever a
// test changes in the session, such as the current company, is therefore seen by the next one.
class RotinasBancoTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        database = new moduletest::ModuleDatabase();
        // The module takes its login from the environment, so the export must come between
        // creating the database and creating the module.
        database->exportModuleConfig();
        module = new TDataModule_Library(nullptr);
    }
    static void TearDownTestSuite()
    {
        std::unique_ptr<TDataModule_Library> doomedModule(module);
        std::unique_ptr<moduletest::ModuleDatabase> doomedDatabase(database);
        module = nullptr;
        database = nullptr;
    }

    // One row of the staging table. A staged value fills the column of its type and leaves the
    // other two null.
    struct StagedRow {
        QVariant numero;
        QVariant data;
        QVariant caracter;
    };

    // Reads back the rows staged under one key, through the connection registered as Data_Base.
    static std::vector<StagedRow> staged(int chave)
    {
        db::Query query;
        query.setDatabaseName(QStringLiteral("Data_Base"));
        query.sql().setText(QStringLiteral("SELECT NUMERO, DATA, CARACTER FROM ORVEX.CLAUSULA_IN WHERE CHAVE = :c"));
        query.paramByName(QStringLiteral("c")).setAsInteger(chave);
        query.open();
        std::vector<StagedRow> rows;
        for (; !query.eof(); query.next())
            rows.push_back({query.field(0).value(), query.field(1).value(), query.field(2).value()});
        return rows;
    }

    static moduletest::ModuleDatabase* database;
    static TDataModule_Library* module;
    // Not shared, unlike the two above: each test starts with a fresh responder.
    support::ScriptedResponder responder;
};

moduletest::ModuleDatabase* RotinasBancoTest::database = nullptr;
TDataModule_Library* RotinasBancoTest::module = nullptr;

TEST_F(RotinasBancoTest, RetornaNomeEmpresa)
{
    struct Case {
        double empresa;
        QString expected;
    };
    // Zero and negative numbers stand for all companies, while an unknown positive number such as
    // 99 gives an empty name instead of an error.
    const Case cases[] = {
        {0, QStringLiteral("<Todas>")},
        {-1, QStringLiteral("<Todas>")},
        {99, QString()},
        // Only a to z are raised: the accented letters stay as they are.
        {2, QStringLiteral("AçOUGUE SãO JOãO")},
        {1, QStringLiteral("FRIGORíFICO BOA VISTA LTDA")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RetornaNomeEmpresa(c.empresa), c.expected) << c.empresa;
}

TEST_F(RotinasBancoTest, RetornaLogotipoEmpresaGivesTheCurrentCompanysLogoOrNothing)
{
    SetEmpresa(1);
    const std::optional<QImage> logo = RetornaLogotipoEmpresa();
    // Ends the test when there is no logo, because the next line dereferences the optional.
    ASSERT_TRUE(logo.has_value());
    EXPECT_FALSE(logo->isNull());

    SetEmpresa(2);
    EXPECT_FALSE(RetornaLogotipoEmpresa().has_value());
    // A company the user may not see never becomes current, so its logo cannot be asked for.
    EXPECT_THROW(SetEmpresa(99), db::DatabaseError);
    // The refused switch must leave company 2 current, so there is still no logo.
    EXPECT_FALSE(RetornaLogotipoEmpresa().has_value());
    // Puts company 1 back for the tests that share this session.
    SetEmpresa(1);
}

TEST_F(RotinasBancoTest, SessionQuestions)
{
    EXPECT_EQ(RetornaUsuario(), QStringLiteral("ORVEX"));
    EXPECT_EQ(RetornaEmpresa().typeId(), QMetaType::Int);
    // The server's time comes in whole seconds, so it can differ from the local clock by a
    // fraction even when both agree. The five seconds also leave room for the call itself.
    const QDateTime server = RetornaDataHoraServidor();
    EXPECT_LE(qAbs(server.secsTo(QDateTime::currentDateTime())), 5);
    EXPECT_EQ(server.time().msec(), 0);
}

TEST_F(RotinasBancoTest, InsereClausulaInStagesEachTypeInItsColumn)
{
    // Clears the key first, so that the count below covers just the four rows of this test.
    LimpaClausulaIn(7);
    const QDateTime date(QDate(2024, 3, 5), QTime(0, 0));
    // Doubles and ints both go to NUMERO, a date with time goes to DATA and a string to CARACTER.
    InsereClausulaIn(7, QVariant(1001.0));
    InsereClausulaIn(7, QVariant(int(-42)));
    InsereClausulaIn(7, QVariant(date));
    InsereClausulaIn(7, QVariant(QStringLiteral("SIF 123")));
    const std::vector<StagedRow> rows = staged(7);
    // Must hold before the rows are indexed.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].numero.toDouble(), 1001.0);
    EXPECT_TRUE(rows[0].data.isNull());
    EXPECT_TRUE(rows[0].caracter.isNull());
    EXPECT_EQ(rows[1].numero.toDouble(), -42.0);
    EXPECT_EQ(rows[2].data.toDateTime(), date);
    EXPECT_TRUE(rows[2].numero.isNull());
    EXPECT_EQ(rows[3].caracter.toString(), QStringLiteral("SIF 123"));

    LimpaClausulaIn(7);
    EXPECT_TRUE(staged(7).empty());
    LimpaClausulaIn(7); // a key without rows is no error
}

// The type must match exactly; being convertible is not enough. A 64-bit or unsigned 1 is refused
// although an int is accepted, and so is a QDate although a QDateTime is accepted.
TEST_F(RotinasBancoTest, InsereClausulaInRefusesOtherTypesBeforeTouchingTheServer)
{
    LimpaClausulaIn(8);
    const QVariant refused[] = {QVariant(true), QVariant(), QVariant(qlonglong(1)), QVariant(quint32(1)),
                                QVariant(QDate(2024, 1, 1)), QVariant::fromValue<signed char>(1)};
    for (const QVariant& value : refused) {
        try {
            InsereClausulaIn(8, value);
            ADD_FAILURE() << "accepted " << value.typeName();
        } catch (const std::exception& error) {
            EXPECT_STREQ(error.what(), "Tipo de dado inválido!");
        }
    }
    // No row under key 8 shows that each refusal came before anything was inserted.
    EXPECT_TRUE(staged(8).empty());
}

} // namespace
