// The data module on its own connection (nobody lent it one) and the import of the host's session rows.

#include "ModuleDatabase.h"

#include "data/RotinasBanco.h"
#include "data/U_Datamodule_Library.h"

#include "db/Database.h"
#include "db/Query.h"
#include "support/ScriptedResponder.h"

#include <QRegularExpression>
#include <QVariant>

#include <gtest/gtest.h>

#include <memory>

namespace {

// One database serves the whole suite, while each test gets a new module and a new responder.
class DataModuleTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        database = new moduletest::ModuleDatabase();
        // Runs before the first test, so the configuration is in place when SetUp() constructs a
        // module.
        database->exportModuleConfig();
    }
    static void TearDownTestSuite()
    {
        // The local pointer takes over the deletion, so the shared one is already null while the
        // database is being destroyed.
        std::unique_ptr<moduletest::ModuleDatabase> doomed(database);
        database = nullptr;
    }

    void SetUp() override { module = std::make_unique<TDataModule_Library>(nullptr); }
    void TearDown() override { module.reset(); }

    // The value is a QVariant so that a test can pass QVariant() for a row without one, as the
    // ROLE row does.
    static void insertSessionRow(const QString& name, int order, const QVariant& value)
    {
        db::Query query;
        query.setDatabaseName(QStringLiteral("Data_Base"));
        query.sql().setText(
            QStringLiteral("insert into orvex.orvex_session (name, n_value, c_value) values (:name, :n, :c)"));
        query.paramByName(QStringLiteral("name")).setAsString(name);
        query.paramByName(QStringLiteral("n")).setAsInteger(order);
        query.paramByName(QStringLiteral("c")).setValue(value);
        query.execSQL();
    }

    static QStringList remainingSessionRows()
    {
        db::Query query;
        query.setDatabaseName(QStringLiteral("Data_Base"));
        // Sorted, so that the comparison does not depend on the order of insertion.
        query.sql().setText(QStringLiteral("select name from orvex.orvex_session order by name"));
        query.open();
        QStringList names;
        for (; !query.eof(); query.next())
            names << query.field(0).asString();
        return names;
    }

    static moduletest::ModuleDatabase* database;
    support::ScriptedResponder responder;
    std::unique_ptr<TDataModule_Library> module;
};

moduletest::ModuleDatabase* DataModuleTest::database = nullptr;

TEST_F(DataModuleTest, OwnLoginEnablesTheRoleAndMakesTheDefaultCompanyCurrent)
{
    struct Case {
        const char* defaultCompany; // null: the line is left out
        int expected;
    };
    // A missing, non-numeric or empty default is expected to end in company 1.
    const Case cases[] = {{"2", 2}, {nullptr, 1}, {"abc", 1}, {"", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.defaultCompany ? c.defaultCompany : "(missing)");
        db::Database& database1 = *module->Database1;
        // Closed so that the parameters set below count for a new login, which RetornaEmpresa()
        // then brings about without an explicit open.
        database1.close();
        // The pattern matches a line that does not start with "DEFAULT COMPANY=", so filter()
        // drops the line of the previous case and keeps the others.
        QStringList params = database1.params().filter(QRegularExpression(QStringLiteral("^(?!DEFAULT COMPANY=)")));
        if (c.defaultCompany)
            params << QStringLiteral("DEFAULT COMPANY=") + QLatin1String(c.defaultCompany);
        database1.setParams(params);

        // Reading the company needs the role (private tables) and the package state the login set.
        EXPECT_EQ(RetornaEmpresa(), QVariant(qint32(c.expected)));
        EXPECT_TRUE(database1.connected());
        EXPECT_EQ(RetornaUsuario(), QStringLiteral("ORVEX"));
    }
    // Checked after all the cases: even "abc" must be replaced without a message to the user.
    EXPECT_TRUE(responder.messages().empty());
}

TEST_F(DataModuleTest, SetEmpresaChangesTheSessionsCompany)
{
    SetEmpresa(2);
    EXPECT_EQ(RetornaEmpresa(), QVariant(qint32(2)));
}

TEST_F(DataModuleTest, ImportaParametrosSessaoReadsAndDeletesOnlyTheModulesRows)
{
    // USER NAME is inserted first but numbered 2, so the text expected below shows that the rows
    // are read by n_value and not as they were inserted.
    insertSessionRow(QStringLiteral("*BDE*USER NAME"), 2, QStringLiteral("X"));
    insertSessionRow(QStringLiteral("*BDE*SERVER *BDE*NAME"), 1, QStringLiteral("/srv/db"));
    insertSessionRow(QStringLiteral("*bde*LANGUAGE"), 3, QStringLiteral("2"));
    insertSessionRow(QStringLiteral("*BDE*ROLE"), 4, QVariant());
    insertSessionRow(QStringLiteral("HOST*BDE*"), 5, QStringLiteral("h"));

    // The marker is removed wherever it stands in the name: "*BDE*SERVER *BDE*NAME" gives "SERVER
    // NAME". A row without a value still yields "ROLE=". The row with the marker in lower case and
    // the one that does not begin with it are neither read nor deleted.
    EXPECT_EQ(ImportaParametrosSessao(), QStringLiteral("SERVER NAME=/srv/db\r\nUSER NAME=X\r\nROLE=\r\n"));
    EXPECT_EQ(remainingSessionRows(), (QStringList{QStringLiteral("*bde*LANGUAGE"), QStringLiteral("HOST*BDE*")}));
    // Each set is read once.
    EXPECT_EQ(ImportaParametrosSessao(), QString());
}

TEST_F(DataModuleTest, AWrongRolePasswordFailsTheLoginWithoutShowingIt)
{
    const QByteArray wrong = "WrongRoleSecret42";
    const QByteArray right = qgetenv("R207_ROLE_PASSWORD");
    module.reset(); // frees the alias for the misconfigured module
    qputenv("R207_ROLE_PASSWORD", wrong);
    TDataModule_Library misconfigured(nullptr);
    // Put back as soon as the constructor is done, so the wrong value must have been read during
    // construction. The tests that follow find the right one again.
    qputenv("R207_ROLE_PASSWORD", right);
    try {
        // The first call that needs the connection, and so the one that attempts the login.
        RetornaUsuario();
        FAIL() << "the login succeeded";
    } catch (const std::exception& error) {
        // The password is an unusual word, so finding it in the error text could not be a
        // coincidence.
        EXPECT_EQ(QString::fromUtf8(error.what()).indexOf(QString::fromUtf8(wrong)), -1) << error.what();
    }
    EXPECT_FALSE(misconfigured.Database1->connected());
}

} // namespace
