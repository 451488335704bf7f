// The "sql" console: cutting input into statements, bind arguments, CSV cells, and whole runs.
#include "SqlConsole.h"
#include "StatementReader.h"
#include "TestDatabase.h"

#include "db/DatabaseError.h"

#include <gtest/gtest.h>

namespace {

// Feeds the reader one line at a time, as a console would, and collects each statement it
// completes. Text left without an end is added with the mark <rest>, so a case can tell it from a
// finished statement.
QStringList statementsOf(const QString& input) {
    orvexdb::StatementReader reader;
    QStringList statements;
    for (const QString& line : input.split(QLatin1Char('\n')))
        if (const auto statement = reader.addLine(line))
            statements.append(*statement);
    if (!reader.remainder().isEmpty())
        statements.append(QStringLiteral("<rest>") + reader.remainder());
    return statements;
}

TEST(StatementReaderTest, SlashEndsAnythingAndSemicolonEndsPlainStatements) {
    struct Case {
        const char* input;
        QStringList statements;
    };
    // A semicolon inside quotes or a comment does not end a statement, and in a block or procedure
    // only the slash on its own line does. In the fifth case the real semicolon stands on the next
    // line, so the line break before it stays in the text. A comment after the end is dropped, and
    // a slash with nothing before it gives no statement.
    const Case cases[] = {
        {"select 1 from dual;", {"select 1 from dual"}},
        {"select 1\nfrom dual\n/", {"select 1\nfrom dual"}},
        {"\n\nselect 1 from dual; -- note\nselect 2 from dual;", {"select 1 from dual", "select 2 from dual"}},
        {"select 'a;\nb;' from dual;", {"select 'a;\nb;' from dual"}},
        {"select 1 from dual -- end;\n;", {"select 1 from dual -- end;\n"}},
        {"BEGIN\n  x := 1;\nEND;\n/", {"BEGIN\n  x := 1;\nEND;"}},
        {"create or replace procedure p is\nbegin null; end;\n/\nselect 1 from dual;",
         {"create or replace procedure p is\nbegin null; end;", "select 1 from dual"}},
        {"/\n/", {}},
        {"select 1 from dual", {"<rest>select 1 from dual"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(statementsOf(QString::fromUtf8(c.input)).join(QLatin1String("|")).toStdString(),
                  c.statements.join(QLatin1String("|")).toStdString());
}

TEST(SqlConsoleTest, BindArgumentsCarryTheirType) {
    using orvexdb::parseBind;
    // The name ends at the first equals sign, so "nome=a=b" gives the name nome and the text a=b.
    EXPECT_EQ(parseBind(QStringLiteral("nome=a=b")), std::make_pair(QStringLiteral("nome"), QVariant(QStringLiteral("a=b"))));
    EXPECT_EQ(parseBind(QStringLiteral("N=int:5")).second, QVariant(qlonglong(5)));
    EXPECT_EQ(parseBind(QStringLiteral("X=num:1.5")).second, QVariant(1.5));
    EXPECT_EQ(parseBind(QStringLiteral("D=date:2026-01-31")).second, QVariant(QDateTime(QDate(2026, 1, 31), QTime(0, 0))));
    // A typed value must be readable as a whole: "5x" is not cut to 5, and a decimal comma or a
    // date in another order is refused and not taken as text.
    for (const char* bad : {"novalue", "=x", "N=int:5x", "X=num:1,5", "D=date:31/01/2026"})
        EXPECT_THROW(parseBind(QString::fromUtf8(bad)), db::DatabaseError) << bad;
}

TEST(SqlConsoleTest, CsvCellsFollowOneFormatWhateverTheLocale) {
    using orvexdb::csvCell;
    EXPECT_EQ(csvCell(QVariant()), QString());
    EXPECT_EQ(csvCell(QVariant(qlonglong(-12))), QStringLiteral("-12"));
    EXPECT_EQ(csvCell(QVariant(1234567.25)), QStringLiteral("1234567.25"));
    EXPECT_EQ(csvCell(QVariant(0.1)), QStringLiteral("0.1"));
    EXPECT_EQ(csvCell(QVariant(QDateTime(QDate(2026, 1, 31), QTime(8, 5, 9)))), QStringLiteral("2026-01-31 08:05:09"));
    EXPECT_EQ(csvCell(QVariant(QByteArray("\x01\xff", 2))), QStringLiteral("01ff"));
    // A cell with a comma or quotes is enclosed in quotes and its inner quotes are doubled: a,"b"
    // becomes "a,""b""".
    EXPECT_EQ(csvCell(QVariant(QStringLiteral("a,\"b\""))), QStringLiteral("\"a,\"\"b\"\"\""));
    EXPECT_EQ(csvCell(QVariant(QStringLiteral("Picanha"))), QStringLiteral("Picanha"));
}

class SqlConsoleRunTest : public ::testing::Test {
protected:
    // Runs a script as the database's owner and returns the status. Both texts are cleared first,
    // so they hold the latest run only. The script is copied because the stream needs a string it
    // may modify.
    int run(const QString& script, QList<std::pair<QString, QVariant>> binds = {}) {
        orvexdb::SqlConsoleOptions options;
        options.databasePath = database.path();
        options.user = database.owner();
        options.password = password.isNull() ? database.password() : password;
        options.binds = std::move(binds);
        QString in = script;
        QTextStream input(&in);
        output.clear();
        errors.clear();
        QTextStream out(&output);
        QTextStream err(&errors);
        return orvexdb::runSqlConsole(options, input, out, err);
    }

    testing_db::TestDatabase database;
    // Tested with isNull(), so an empty but non-null text would be passed on as the password.
    QString password; // the owner's when null
    QString output;
    QString errors;
};

TEST_F(SqlConsoleRunTest, PrintsEachResultAsCsvWithBoundParameters) {
    // One list of values serves the whole script, each statement taking the ones it names,
    // whatever their letter case: "ID" fills :id. The last statement has no terminator and still
    // runs at the end of the input.
    const int status = run(QStringLiteral("create table t (id number(10), nome varchar2(20), peso number(12,2));\n"
                                          "insert into t values (:id, 'a,b', 2.5);\n"
                                          "insert into t values (2, null, :peso)\n/\n"
                                          "select id, nome, peso from t where id >= :id order by id;\n"
                                          "select count(*) as n from t"),
                           {{QStringLiteral("ID"), QVariant(qlonglong(1))}, {QStringLiteral("peso"), QVariant(0.75)}});
    EXPECT_EQ(status, 0) << errors.toStdString();
    // The create and insert statements print nothing. A blank line separates the two results, and
    // the null name is an empty cell between two commas.
    EXPECT_EQ(output.toStdString(), std::string("ID,NOME,PESO\n1,\"a,b\",2.5\n2,,0.75\n\nN\n2\n"));
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(SqlConsoleRunTest, StopsAtTheFirstErrorWithStatusOne) {
    const int status = run(QStringLiteral("select 1 as one from dual;\nselect * from missing;\nselect 2 as two from dual;"));
    EXPECT_EQ(status, 1);
    // The result printed before the failure stays, and the third statement never runs.
    EXPECT_EQ(output.toStdString(), std::string("ONE\n1\n"));
    EXPECT_EQ(errors.toStdString(), std::string("ORA-00942: table or view does not exist\n"));

    EXPECT_EQ(run(QStringLiteral("select :unset as x from dual;")), 1);
    // The parameter was written in small letters, but the message names it in capitals.
    EXPECT_EQ(errors.toStdString(), std::string("No value for parameter 'UNSET'\n"));

    password = QStringLiteral("wrong");
    // The login fails before any statement is run, so no result is printed.
    EXPECT_EQ(run(QStringLiteral("select 1 from dual;")), 1);
    EXPECT_TRUE(output.isEmpty());
    EXPECT_TRUE(errors.startsWith(QLatin1String("ORA-01017"))) << errors.toStdString();
}

} // namespace
