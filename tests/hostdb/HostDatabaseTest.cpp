/*
 * Checks the demo host database through the same SQL the host issues: logins and roles, company
 * permissions, session routines, staged values, error wording, accounting errors, and creation and
 * upgrade of the file. Most tests share the suite's one database and open their own sessions on
 * it, often two at once to show that state set in one stays out of the other. Tests that need a
 * different file make it beside the shared one in the temporary folder. Expected failures are
 * caught as DatabaseError and checked by code or message.
 */
#include "HostDatabaseFixture.h"

#include "hostdb/HostSession.h"
#include "hostdb/PlanSchema.h"

#include "db/DatabaseError.h"
#include "db/embedded/DatabaseAdmin.h"

#include <QFile>
#include <QImage>

using namespace hostdb;
using namespace hostdb::test;

namespace {

// to_char with '09' keeps a blank for the sign, so company 3 reads "( 03) " before its name. The
// order by names the table's column, which sorts by the bare name and not by the prefixed alias.
const QString kEmpresaSql = QStringLiteral("select /*PRG# 351*/ codigo_empresa,\n"
                                           "       '('||to_char(codigo_empresa,'09')||') '||razao_social razao_social\n"
                                           "from orvex_fis.empresa\n"
                                           "where ORVEX.PERMISSAO_EMPRESA(EMPRESA.CODIGO_EMPRESA)=1\n"
                                           "order by empresa.razao_social");

// columnLine brings both the column name and the closing parenthesis: "DATA )" yields "( CHAVE ,
// DATA )" with a line break in between. The value is bound under the same name whatever the
// column, so a text can be sent to a number or date column.
QString insereClausulaIn(const char* columnLine) {
    return QStringLiteral("INSERT INTO ORVEX.CLAUSULA_IN ( CHAVE , \n") + QLatin1String(columnLine) +
           QStringLiteral("\nVALUES ( :CHAVE , :DADOS )");
}

// Answers 0 when the action succeeds, so callers compare with 0 for success or failure. Exceptions
// of other types pass through and fail the test.
int errorCode(const std::function<void()>& action) {
    try {
        action();
    } catch (const db::DatabaseError& e) {
        EXPECT_TRUE(e.message().startsWith(QLatin1String("ORA-"))) << e.what();
        return e.code();
    }
    return 0;
}

} // namespace

TEST_F(HostDatabaseTest, LoginAndRoleNeedTheirPasswordsWhichTheFileDoesNotHoldInClear) {
    // The login happens in the constructor, so building the temporary is enough to provoke the
    // error. 1017 is Oracle's code for an invalid user name or password.
    EXPECT_EQ(errorCode([] { Session(path_, kUsuarioConsulta, password_ + QLatin1Char('x')); }), 1017);

    auto session = login(kUsuarioConsulta);
    // Run three times: before the role, after a wrong role password and after the right one.
    const auto readCompanies = [&] { session->rows(QStringLiteral("select codigo_empresa from orvex_fis.empresa")); };
    EXPECT_NE(errorCode(readCompanies), 0) << "the host's tables need the role";
    EXPECT_NE(errorCode([&] {
                  session->exec(QStringLiteral("SET ROLE ORVEX_USER IDENTIFIED BY ") + rolePassword_ +
                                QLatin1Char('x'));
              }),
              0);
    // A refused SET ROLE must leave the role disabled, not half enabled.
    EXPECT_NE(errorCode(readCompanies), 0);
    session->exec(QStringLiteral("SET ROLE ORVEX_USER IDENTIFIED BY ") + rolePassword_);
    EXPECT_EQ(errorCode(readCompanies), 0);

    // Searches the raw bytes of the whole file, so a clear copy in any table or header would be
    // found.
    QFile file(path_);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_FALSE(bytes.contains(password_.toUtf8()));
    EXPECT_FALSE(bytes.contains(rolePassword_.toUtf8()));
}

TEST_F(HostDatabaseTest, CompanyListHoldsTheCompaniesTheUserMaySeeByName) {
    // The codes are in order of company name, hence 3 before 1. The query user's list differs from
    // the others by company 4 alone.
    const std::vector<std::pair<QString, std::vector<qint64>>> cases = {
        {kUsuarioSupervisor, {3, 2, 5, 1, 4}},
        {kOwner, {3, 2, 5, 1, 4}},
        {kUsuarioConsulta, {3, 2, 5, 1}},
    };
    for (const auto& [user, expected] : cases) {
        auto session = login(user);
        session->prepareAsHost(rolePassword_);
        std::vector<qint64> codes;
        for (const auto& row : session->rows(kEmpresaSql))
            codes.push_back(row.at(0).toLongLong());
        EXPECT_EQ(codes, expected) << user.toStdString();
    }
    auto session = hostSession();
    const auto rows = session->rows(kEmpresaSql);
    EXPECT_EQ(rows.at(0).at(1).toString(), QStringLiteral("( 03) Abatedouro São João Ltda"));
}

TEST_F(HostDatabaseTest, SessionRoutinesAnswerUserCompanyNameLogoAndClock) {
    auto session = hostSession(1);
    EXPECT_EQ(session->value(QStringLiteral("select user \"USER\" from dual")).toString(), kUsuarioSupervisor);
    EXPECT_EQ(session->value(QStringLiteral("select ORVEX.PKG_ORVEX.Get_Empresa EMPRESA from dual")).toInt(), 1);

    // Names the company through the session's routine, so the same text gives another row's logo
    // once SET_EMPRESA has run.
    const QString logoSql =
        QStringLiteral("SELECT LOGOTIPO FROM ORVEX_FIS.EMPRESA\n WHERE CODIGO_EMPRESA = ORVEX.PKG_ORVEX.GET_EMPRESA");
    // The format is stated, so bytes that are not a BMP give a null image and fail the check.
    const QImage logo = QImage::fromData(session->value(logoSql).toByteArray(), "BMP");
    EXPECT_FALSE(logo.isNull());

    session->exec(QStringLiteral("BEGIN ORVEX.PKG_ORVEX.SET_EMPRESA(:empresa); END;"),
                  {{QStringLiteral("empresa"), double(kEmpresaSemLogotipo)}});
    EXPECT_EQ(session->value(QStringLiteral("select ORVEX.PKG_ORVEX.Get_Empresa EMPRESA from dual")).toInt(),
              kEmpresaSemLogotipo);
    // Read with rows() because value() would give the same null for a missing company as for a
    // company without a logo.
    const auto noLogo = session->rows(logoSql);
    ASSERT_EQ(noLogo.size(), 1u);
    EXPECT_TRUE(noLogo.front().at(0).isNull());

    EXPECT_EQ(
        session
            ->value(QStringLiteral("select RAZAO_SOCIAL NOME from ORVEX_FIS.EMPRESA WHERE Codigo_Empresa=:empresa"),
                    {{QStringLiteral("empresa"), 3.0}})
            .toString(),
        QStringLiteral("Abatedouro São João Ltda"));

    const QDateTime clock = session->value(QStringLiteral("SELECT SYSDATE \"Data\" FROM DUAL")).toDateTime();
    // The difference is taken without its sign, so the database clock may be up to five seconds
    // ahead or behind.
    EXPECT_LE(qAbs(clock.secsTo(QDateTime::currentDateTime())), 5);

    // The current company belongs to the session: another login has chosen none.
    auto other = login(kUsuarioSupervisor);
    EXPECT_TRUE(other->value(QStringLiteral("select ORVEX.PKG_ORVEX.Get_Empresa EMPRESA from dual")).isNull());
}

TEST_F(HostDatabaseTest, StagedTextsAreReadWithTheSessionsNationalSettingsAndStayInTheSession) {
    struct Case {
        const char* columnLine;
        QString text;
        QVariant expected;
    };
    // The texts are converted by the server: "10,5" must come back as 10.5 and "15/03/2026" as 15
    // March at midnight, which needs a decimal comma and day-first dates in the session.
    const std::vector<Case> cases = {
        {"NUMERO ) ", QStringLiteral("1001"), 1001.0},
        {"NUMERO ) ", QStringLiteral("10,5"), 10.5},
        {"NUMERO ) ", QStringLiteral("-3"), -3.0},
        {"DATA )", QStringLiteral("15/03/2026"), QDateTime(QDate(2026, 3, 15), QTime(0, 0))},
        {"DATA )", QStringLiteral("15/03/2026 14:30:05"), QDateTime(QDate(2026, 3, 15), QTime(14, 30, 5))},
        {"CARACTER ) ", QStringLiteral("Contrafilé"), QStringLiteral("Contrafilé")},
    };
    auto session = hostSession();
    auto other = hostSession();
    const QString limpa = QStringLiteral("DELETE ORVEX.CLAUSULA_IN WHERE CHAVE = :Chave");
    for (const Case& c : cases) {
        // Clears the key left by the previous case; without this the second case would read two
        // rows and stop at the size check.
        session->exec(limpa, {{QStringLiteral("Chave"), qlonglong(7)}});
        session->exec(insereClausulaIn(c.columnLine),
                      {{QStringLiteral("CHAVE"), qlonglong(7)}, {QStringLiteral("DADOS"), c.text}});
        const auto rows =
            session->rows(QStringLiteral("SELECT NUMERO, DATA, CARACTER FROM ORVEX.CLAUSULA_IN WHERE CHAVE = 7"));
        ASSERT_EQ(rows.size(), 1u) << c.columnLine;
        const QVariantList& row = rows.front();
        // The first letter of the column line selects the position in the select list: N for 0, D
        // for 1, and otherwise 2 for CARACTER.
        const int column = c.columnLine[0] == 'N' ? 0 : c.columnLine[0] == 'D' ? 1 : 2;
        // The other two columns must stay null, so a value stored in the wrong column is noticed.
        for (int i = 0; i < 3; ++i) {
            if (i != column) {
                EXPECT_TRUE(row.at(i).isNull()) << c.columnLine << i;
            }
        }
        // Numbers are compared as doubles, whatever numeric type the variant holds; dates and
        // texts are compared as they come.
        if (column == 0) {
            EXPECT_DOUBLE_EQ(row.at(0).toDouble(), c.expected.toDouble()) << c.text.toStdString();
        } else {
            EXPECT_EQ(row.at(column), c.expected) << c.text.toStdString();
        }
        // Counted while the first session still holds its row, so a shared table would show 1
        // here.
        EXPECT_EQ(other->value(QStringLiteral("SELECT COUNT(*) FROM ORVEX.CLAUSULA_IN")).toInt(), 0);
    }
    // The trailing x makes the text no number under any national setting, so the insert must fail.
    EXPECT_NE(errorCode([&] {
                  session->exec(insereClausulaIn("NUMERO ) "), {{QStringLiteral("CHAVE"), qlonglong(7)},
                                                                {QStringLiteral("DADOS"), QStringLiteral("10.5x")}});
              }),
              0);
    session->exec(limpa, {{QStringLiteral("Chave"), qlonglong(7)}});
    // Zero shows both that the delete removed the last case's row and that the refused insert left
    // none behind.
    EXPECT_EQ(session->value(QStringLiteral("SELECT COUNT(*) FROM ORVEX.CLAUSULA_IN")).toInt(), 0);
}

TEST_F(HostDatabaseTest, ErrorFunctionWordsServerMessagesAndNeverAnswersEmpty) {
    // The cases cover a known code at the start and in the middle of a text, an application error
    // that loses its code and the stack line after it, an unknown code, and a text with no code.
    // The last two come back unchanged.
    const std::vector<std::pair<QString, QString>> cases = {
        {QStringLiteral("ORA-00942: table or view does not exist"),
         QStringLiteral("Tabela ou visão inexistente, ou sem permissão de acesso.")},
        {QStringLiteral("Falha: ORA-01017: invalid username/password; logon denied"),
         QStringLiteral("Usuário ou senha inválidos.")},
        {QStringLiteral("ORA-01653: unable to extend table: the database is full"),
         QStringLiteral("Disco do banco de dados cheio: a operação não foi concluída.")},
        {QStringLiteral("ORA-20400: Saldo insuficiente no lote 12.\nORA-06512: at line 1"),
         QStringLiteral("Saldo insuficiente no lote 12.")},
        {QStringLiteral("ORA-09999: something the table does not know"),
         QStringLiteral("ORA-09999: something the table does not know")},
        {QStringLiteral("Access violation at address 0040"), QStringLiteral("Access violation at address 0040")},
    };
    auto session = hostSession();
    const QString sql = QStringLiteral("select orvex.pkg_erro.mensagem_erro(:1) mensagem from dual");
    for (const auto& [raw, expected] : cases)
        EXPECT_EQ(session->value(sql, {{QStringLiteral("1"), raw}}).toString(), expected) << raw.toStdString();
    // Even a null message must produce some wording, as the caller shows the answer to the user.
    EXPECT_FALSE(session->value(sql, {{QStringLiteral("1"), QString()}}).toString().isEmpty());

    // Before the role is enabled the wording table is out of reach; the raw text still comes back.
    auto bare = login(kUsuarioConsulta);
    EXPECT_FALSE(bare->value(sql, {{QStringLiteral("1"), cases[0].first}}).toString().isEmpty());
}

TEST_F(HostDatabaseTest, AccountingErrorsAreRecordedListedAndCleared) {
    auto session = hostSession(2);
    auto other = hostSession(1);
    const QString contabiliza =
        QStringLiteral("BEGIN ORVEX_FIS.PKG_CONTABILIZACAO.CONTABILIZA_LANCAMENTO(:especie, :documento, :debito, "
                       ":credito); END;");
    // Takes the session as a parameter because both workstations post entries; the shorter lambda
    // below posts in the first one.
    const auto lancamentoEm = [&](Session& em, const char* especie, const char* documento, double debito,
                                  double credito) {
        em.exec(contabiliza, {{QStringLiteral("especie"), QString::fromUtf8(especie)},
                              {QStringLiteral("documento"), QString::fromUtf8(documento)},
                              {QStringLiteral("debito"), debito},
                              {QStringLiteral("credito"), credito}});
    };
    const auto lancamento = [&](const char* especie, const char* documento, double debito, double credito) {
        lancamentoEm(*session, especie, documento, debito, credito);
    };
    // Debit and credit agree, so this must pass without an exception and leave nothing to list
    // later.
    lancamento("NF", "1234", 100.0, 100.0);

    QString message;
    // The first entry is out by 10.0; the second balances at zero but has no document, and must be
    // refused as well.
    for (const auto& bad : {std::make_tuple("NF", "1235", 100.0, 90.0), std::make_tuple("CTE", "", 0.0, 0.0)}) {
        try {
            lancamento(std::get<0>(bad), std::get<1>(bad), std::get<2>(bad), std::get<3>(bad));
            ADD_FAILURE() << "an unbalanced entry must be refused";
        } catch (const db::DatabaseError& e) {
            message = e.message();
        }
        EXPECT_TRUE(message.contains(QLatin1String("CTB_ONLINE"))) << message.toStdString();
    }

    // The expected order has CTE before NF although NF was refused first, so it relies on equal
    // DATA values, with ESPECIE deciding.
    const QString listagem = QStringLiteral("select i.*,\n       substr(i.descricao_erro, 1, 250) descricao\n"
                                            "  from orvex_fis.inconsistencia_contabilizacao i\n"
                                            "order by i.data,\n         i.especie");
    EXPECT_TRUE(session->rows(listagem).empty()) << "nothing is recorded before grava_inconsistencia";
    // Another workstation's session records its own inconsistency, which this session never sees or clears.
    const QString grava = QStringLiteral("BEGIN  ORVEX_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;END;");
    // Refused and recorded before the first session records its own, so a shared table would put
    // NFS into the listing checked below.
    EXPECT_THROW(lancamentoEm(*other, "NFS", "77", 50.0, 40.0), db::DatabaseError);
    other->exec(grava);
    session->exec(QStringLiteral("BEGIN") +
                  QStringLiteral("  ORVEX_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;") +
                  QStringLiteral("END;"));
    // Kept open rather than read with rows(), because i.* fixes no column positions and the fields
    // are fetched by name.
    auto listed = session->open(listagem);
    std::vector<QString> especies;
    for (; !listed->eof(); listed->next()) {
        especies.push_back(listed->fieldByName(QStringLiteral("ESPECIE")).asString());
        EXPECT_EQ(listed->fieldByName(QStringLiteral("CODIGO_EMPRESA")).asInteger(), 2);
        EXPECT_FALSE(listed->fieldByName(QStringLiteral("DESCRICAO")).asString().isEmpty());
    }
    // Releases the cursor before the block below deletes from the table it reads.
    listed.reset();
    // One inconsistency for the unbalanced note, two for the empty transport document.
    EXPECT_EQ(especies, (std::vector<QString>{QStringLiteral("CTE"), QStringLiteral("CTE"), QStringLiteral("NF")}));

    // Clears both places: the inconsistencies still pending in the package and the rows already
    // recorded. The second grava_inconsistencia then proves that the pending ones are gone.
    session->exec(QStringLiteral("BEGIN") +
                  QStringLiteral("  ORVEX_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;") +
                  QStringLiteral("  DELETE ORVEX_FIS.INCONSISTENCIA_CONTABILIZACAO;") + QStringLiteral("END;"));
    EXPECT_TRUE(session->rows(listagem).empty());
    session->exec(grava);
    EXPECT_TRUE(session->rows(listagem).empty()) << "cleared inconsistencies are not recorded again";

    // The delete above had no where clause, yet the other session's single row must survive it.
    auto outra = other->open(listagem);
    ASSERT_FALSE(outra->eof());
    EXPECT_EQ(outra->fieldByName(QStringLiteral("ESPECIE")).asString(), QStringLiteral("NFS"));
    EXPECT_EQ(outra->fieldByName(QStringLiteral("CODIGO_EMPRESA")).asInteger(), 1);
    outra->next();
    EXPECT_TRUE(outra->eof());
}

TEST_F(HostDatabaseTest, HostSessionRowsCarryTheParametersButNoPasswordAndStayInTheSession) {
    // Built directly instead of through hostSession(), since the extra driver settings have to
    // show up among the rows.
    Session host(path_, kUsuarioSupervisor, password_,
                 {QStringLiteral("NET PROTOCOL=TNS"), QStringLiteral("SQLPASSTHRU MODE=SHARED AUTOCOMMIT")});
    host.prepareAsHost(rolePassword_);
    writeHostSessionParameters(host.alias(), 2);
    writeHostSessionParameters(host.alias(), 2); // a second login replaces, never doubles, the rows

    // The asterisks are ordinary characters in LIKE; the percent sign is the one wildcard here.
    // n_value gives the order in which the settings are listed.
    const auto rows =
        host.rows(QStringLiteral("select * from orvex.orvex_session where name like '*BDE*%' order by n_value"));
    QStringList lines;
    for (const auto& row : rows)
        lines << row.at(0).toString() + QLatin1Char('=') + row.at(2).toString();
    // The whole list is compared, so a PASSWORD line would make it fail. The 2 passed above
    // appears as LANGUAGE=2.
    EXPECT_EQ(
        lines,
        (QStringList{QStringLiteral("*BDE*SERVER NAME=") + path_,
                     QStringLiteral("*BDE*USER NAME=") + kUsuarioSupervisor, QStringLiteral("*BDE*NET PROTOCOL=TNS"),
                     QStringLiteral("*BDE*SQLPASSTHRU MODE=SHARED AUTOCOMMIT"), QStringLiteral("*BDE*LANGUAGE=2")}));

    auto other = hostSession();
    EXPECT_TRUE(other->rows(QStringLiteral("select * from orvex.orvex_session")).empty());
    host.exec(QStringLiteral("delete orvex.orvex_session where name like '*BDE*%'"));
    EXPECT_TRUE(host.rows(QStringLiteral("select * from orvex.orvex_session")).empty());
}

// SET ROLE reads the role's password as a plain word: any other shape is refused when the
// database is made, without echoing the password and without leaving files behind.
TEST_F(HostDatabaseTest, RolePasswordThatSetRoleCannotReadIsRefusedAtCreation) {
    // A separate path beside the shared file, so that the existence check concerns this creation
    // alone.
    const QString target = path_ + QStringLiteral(".other");
    // One bad shape each: a leading digit, a hyphen, a blank and a leading underscore.
    for (const QString& bad : {QStringLiteral("9Segredo"), QStringLiteral("Seg-redo"), QStringLiteral("Seg redo"),
                               QStringLiteral("_Segredo")}) {
        try {
            createHostDatabase({target, password_, bad, std::nullopt});
            ADD_FAILURE() << bad.toStdString() << " was accepted";
        } catch (const db::DatabaseError& e) {
            EXPECT_TRUE(e.message().contains(QLatin1String("must start with a letter"))) << e.what();
            EXPECT_FALSE(e.message().contains(bad)) << e.what();
        }
        EXPECT_FALSE(QFile::exists(target));
    }
}

// A file made before the report's plans needed their index gets it from the upgrade, which leaves
// a file that has it as it is and refuses a wrong password or a missing file.
TEST_F(HostDatabaseTest, UpgradeAddsWhatThePlansNeedToAnEarlierFileOnce) {
    const QString older = dir_->filePath(QStringLiteral("older.orvexdb"));
    createHostDatabase({older, password_, rolePassword_, std::nullopt});
    // Probes by running the plan statements: code 955, Oracle's "name is already used by an
    // existing object", means the index is there. An answer of false means the statements went
    // through and have just created it, so calling this between the drop and the upgrade would do
    // the upgrade's work and void the test.
    const auto indexExists = [&] {
        db::embedded::DatabaseAdmin admin(older, kOwner, password_);
        try {
            admin.runStatements(planStatements());
            return false;
        } catch (const db::DatabaseError& error) {
            EXPECT_EQ(error.code(), 955) << error.what();
            return true;
        }
    };
    // A new file has the index from the start, so it has to be dropped to imitate an earlier one.
    ASSERT_TRUE(indexExists());
    {
        // The inner block destroys admin before the upgrade opens the same file.
        db::embedded::DatabaseAdmin admin(older, kOwner, password_);
        admin.runStatements({QStringLiteral("DROP INDEX orvex_pcp.ix_lote_entrada_produto")});
    }
    upgradeHostDatabase(older, password_);
    EXPECT_TRUE(indexExists());
    // The index exists by now, so the upgrade must cope with that instead of passing on error 955.
    EXPECT_NO_THROW(upgradeHostDatabase(older, password_));
    EXPECT_THROW(upgradeHostDatabase(older, QStringLiteral("Errada1")), db::DatabaseError);
    EXPECT_THROW(upgradeHostDatabase(older + QStringLiteral(".none"), password_), db::DatabaseError);
    // Refusing a missing file includes not creating an empty one in its place.
    EXPECT_FALSE(QFile::exists(older + QStringLiteral(".none")));
}

// The current company scopes the session's reports, so it must be one the user may see.
TEST_F(HostDatabaseTest, CurrentCompanyMustBeOneTheUserMaySee) {
    auto session = login(kUsuarioConsulta);
    session->prepareAsHost(rolePassword_);
    const QString setEmpresa = QStringLiteral("BEGIN ORVEX.PKG_ORVEX.SET_EMPRESA(:empresa); END;");
    const QString getEmpresa = QStringLiteral("select ORVEX.PKG_ORVEX.Get_Empresa EMPRESA from dual");
    // Sets a permitted company first, so that the check after the refusal has a known value to
    // find.
    session->exec(setEmpresa, {{QStringLiteral("empresa"), 1.0}});
    // Caught here instead of through errorCode() because the full message is compared too. 20002
    // lies in the range Oracle leaves to applications.
    try {
        session->exec(setEmpresa, {{QStringLiteral("empresa"), double(kEmpresaRestrita)}});
        ADD_FAILURE() << "a company the user may not see was accepted";
    } catch (const db::DatabaseError& e) {
        EXPECT_EQ(e.code(), 20002);
        EXPECT_EQ(e.message(),
                  QStringLiteral("ORA-20002: Usuário sem permissão para a empresa %1.").arg(kEmpresaRestrita));
    }
    // The refused call must leave company 1 current, not clear it.
    EXPECT_EQ(session->value(getEmpresa).toInt(), 1);
    // Asked directly, the permission function answers 0 without raising an error, which lets the
    // company list use it in its where clause.
    EXPECT_EQ(session
                  ->value(QStringLiteral("select ORVEX.PERMISSAO_EMPRESA(:e) P from dual"),
                          {{QStringLiteral("e"), double(kEmpresaRestrita)}})
                  .toInt(),
              0);
}
