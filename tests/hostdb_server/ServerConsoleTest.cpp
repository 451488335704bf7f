#include "ServerDatabaseFixture.h"

#include <QProcess>

using namespace hostdb::test;

namespace {

struct ConsoleRun {
    int status = -1;
    QString output;
    QString errors;
};

ConsoleRun runConsole(const QString& database, const QString& password, const QString& statements) {
    QProcess console;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ORVEXDB_PASSWORD"), password);
    console.setProcessEnvironment(environment);
    console.start(QStringLiteral(ORVEXDB_PROGRAM),
                  {QStringLiteral("sql"), database, QStringLiteral("--user"), QStringLiteral("ORVEX"),
                   QStringLiteral("--bind"), QStringLiteral("e=int:2"), QStringLiteral("--bind"),
                   QStringLiteral("1=ORA-00054: resource busy")});
    console.write(statements.toUtf8());
    console.closeWriteChannel();
    if (!console.waitForFinished(60000))
        return {};
    return {console.exitCode(), QString::fromUtf8(console.readAllStandardOutput()),
            QString::fromUtf8(console.readAllStandardError())};
}

} // namespace

// The console reaches a server database by its connection string and answers as it does on the file
// made with the same options: rows, bound parameters, package functions and the server's errors.
TEST_F(ServerDatabaseTest, ConsoleAnswersOnTheServerAsOnTheFile) {
    const QString server = serverName_ + QStringLiteral(" dbname=") + database_;
    struct Case {
        const char* statements;
        int status;
        const char* expected; // in the output, or on stderr when the run fails
    };
    const std::vector<Case> cases = {
        {"SELECT codigo_empresa, count(*) caixas FROM orvex_pcp.lote_entrada\n"
         " WHERE codigo_empresa <= :e GROUP BY codigo_empresa ORDER BY 1\n/\n"
         "select orvex.pkg_erro.mensagem_erro(:1) mensagem from dual\n/\n",
         0, "Registro bloqueado por outro usu\u00e1rio"},
        {"SELECT nvl(max(numero_caixa), 0) FROM orvex_pcp.lote_entrada WHERE codigo_empresa = :e\n", 0, "NVL"},
        {"SELECT 1 FROM orvex.nao_existe\n", 1, "ORA-00942"},
        // The product lookup's statement as its dialog wraps it: a derived table without an alias,
        // a quoted accented name, Upper and LIKE on a number column, a sort on another column.
        {"SELECT * FROM (\n"
         "SELECT P.CODIGO_PRODUTO \"C\u00f3digo\",        P.DESCRICAO \"Descri\u00e7\u00e3o\"              FROM "
         "ORVEX_VEN.PRODUTO P                 ORDER BY P.CODIGO_PRODUTO                \n"
         ")\n/* Clausula WHERE */\nWHERE Upper(\"C\u00f3digo\") LIKE '%1%' \n"
         "/* Clausula ORDER BY */\nORDER BY \"Descri\u00e7\u00e3o\"\n/\n"
         "SELECT * FROM (\n"
         "SELECT P.CODIGO_PRODUTO \"C\u00f3digo\",        P.DESCRICAO \"Descri\u00e7\u00e3o\"              FROM "
         "ORVEX_VEN.PRODUTO P                 ORDER BY P.CODIGO_PRODUTO                \n"
         ")\n/* Clausula WHERE */\nWHERE Lower(\"Descri\u00e7\u00e3o\") LIKE 'c%' \n"
         "/* Clausula ORDER BY */\nORDER BY \"C\u00f3digo\"\n/\n",
         0, "C\u00f3digo,Descri\u00e7\u00e3o\n1"},
    };
    for (const Case& c : cases) {
        const QString statements = QString::fromUtf8(c.statements);
        const ConsoleRun onServer = runConsole(server, password_, statements);
        const ConsoleRun onFile = runConsole(path_, password_, statements);
        EXPECT_EQ(onServer.status, c.status) << onServer.errors.toStdString();
        EXPECT_EQ(onServer.output, onFile.output) << c.statements;
        EXPECT_EQ(onServer.status, onFile.status) << c.statements;
        const QString& shown = c.status == 0 ? onServer.output : onServer.errors;
        EXPECT_TRUE(shown.contains(QString::fromUtf8(c.expected), Qt::CaseInsensitive)) << shown.toStdString();
    }
}

// A wrong password is refused with the logon error and the password is never printed back.
TEST_F(ServerDatabaseTest, ConsoleRefusesAWrongPasswordOnTheServer) {
    const QString wrong = makePassword();
    const ConsoleRun run =
        runConsole(serverName_ + QStringLiteral(" dbname=") + database_, wrong, QStringLiteral("SELECT 1 FROM dual\n"));
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.output.isEmpty());
    EXPECT_TRUE(run.errors.contains(QLatin1String("ORA-01017"))) << run.errors.toStdString();
    EXPECT_FALSE(run.errors.contains(wrong) || run.errors.contains(password_));
}

// A row another workstation holds is refused at once with the lock error the module words for the
// user, not waited for.
TEST_F(ServerDatabaseTest, ConsoleGetsTheLockErrorForARowAnotherSessionHolds) {
    auto other = connect();
    other->execute(QStringLiteral("BEGIN"));
    other->execute(QStringLiteral("SELECT 1 FROM orvex_pcp.lote_entrada WHERE codigo_empresa = 2 FOR UPDATE"));
    const ConsoleRun run = runConsole(serverName_ + QStringLiteral(" dbname=") + database_, password_,
                                      QStringLiteral("SELECT id_lote_entrada FROM orvex_pcp.lote_entrada"
                                                     " WHERE codigo_empresa = :e FOR UPDATE NOWAIT\n"));
    other->execute(QStringLiteral("ROLLBACK"));
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.errors.startsWith(QLatin1String("ORA-00054"))) << run.errors.toStdString();
}
