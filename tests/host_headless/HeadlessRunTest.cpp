// The host program run as a user runs it without a display, on a small demo database: the R207
// form filled from the options, the report written to PDF (read back with poppler), every message
// on standard error, and no file whenever the report stops.

#include "DemoDatabaseSuite.h"
#include "DemoProducts.h"

#include "hostdb/HostDatabase.h"

#include "../export/XlsxReader.h"

#include <poppler-document.h>
#include <poppler-page.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace {

// Each test starts the host program as a child process through runHost and judges it from outside:
// by the HostRun it returns and by the files left in the test's folder. For a PDF run, writtenBy
// turns the success line into a Written, and readPdf, pageText and fromPoppler open the file
// itself, so the program's own claims are checked against its output. The demo database is built
// once for the suite and shared, while the folders belong to the fixture object and start empty
// for each test. Messages are compared as whole text in many places, so rewording one in the host
// means changing it here too.
struct HostRun {
    int exitCode = -1;
    QString out;
    // Standard error split at line feeds with empty parts kept: a silent run gives one empty
    // string, not an empty list, so silence is tested on the joined text.
    QStringList errorLines;
};

// GoogleTest builds a new object of this class for each test, so the folders and leakCheckAtExit
// start afresh, while the database path and passwords are static and stay the same for the whole
// suite.
class HeadlessRun : public DemoDatabaseSuite {
protected:
    // Runs once before the first test and must come first, since databasePath() dereferences the
    // folder that makeDemo creates. The base class deletes that folder after the last test.
    static void SetUpTestSuite() { makeDemo(3000); }

    // Only builds a path inside the test's folder; nothing is created there.
    QString file(const QString& name) const { return work.filePath(name); }

    // The program with no display, no platform chosen and no login session, as a scheduled job on
    // a server runs it; passwords from the environment only, temporary files in the test's folder.
    // Off where the sanitizer build's leak check crashes in its own thread scan at the program's exit
    // (GCC 12's LeakSanitizer reading a thread's dynamic TLS), which says nothing of the program.
    bool leakCheckAtExit = true;

    // The default role password is read at each call, so it is the one makeDemo generated. A run
    // that exceeds the timeout is recorded as a failure, yet a HostRun is still returned and the
    // calling test goes on.
    HostRun runHost(QStringList arguments, const QString& rolePasswordGiven = rolePassword,
                    int timeoutMs = 120000) const {
        QProcess host;
        // Starts from the test's own environment, so settings such as the sanitizer options carry
        // over, and then removes or replaces only what the run must control.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_RUNTIME_DIR"})
            environment.remove(QString::fromLatin1(name));
        environment.insert(QStringLiteral("R207_MODULE_CONFIG"), configPath());
        environment.insert(QStringLiteral("R207_PASSWORD"), password);
        environment.insert(QStringLiteral("R207_ROLE_PASSWORD"), rolePasswordGiven);
        // Sends the program's temporary files to a folder of their own, which lets a test check
        // afterwards that none were left behind.
        environment.insert(QStringLiteral("TMPDIR"), temporary.path());
        // The option is appended because the sanitizer lets a later setting win over an earlier
        // one: "a=1" becomes "a=1:detect_leaks=0". Without the variable, nothing is added.
        if (!leakCheckAtExit && environment.contains(QStringLiteral("ASAN_OPTIONS")))
            environment.insert(QStringLiteral("ASAN_OPTIONS"),
                               environment.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":detect_leaks=0"));
        host.setProcessEnvironment(environment);
        // A run given no output path writes into its working directory, so this keeps the default
        // r207.pdf inside the test's folder.
        host.setWorkingDirectory(work.path());
        arguments =
            QStringList{QStringLiteral("--db"), databasePath(), QStringLiteral("--user"), hostdb::kUsuarioSupervisor} +
            arguments;
        host.start(QStringLiteral(R207_HOST_PROGRAM), arguments);
        if (!host.waitForFinished(timeoutMs)) {
            // ADD_FAILURE records the failure without leaving the function, so the child can still
            // be stopped below. The arguments are cut to 200 characters because some tests pass
            // 100,000.
            ADD_FAILURE() << "still running after " << timeoutMs
                          << " ms: " << arguments.join(' ').left(200).toStdString();
            host.kill();
            // Waits for the killed child to end before its output is read and the QProcess is
            // destroyed.
            host.waitForFinished();
        }
        HostRun run;
        run.exitCode = host.exitCode();
        run.out = QString::fromLocal8Bit(host.readAllStandardOutput());
        run.errorLines = QString::fromLocal8Bit(host.readAllStandardError()).split(QLatin1Char('\n'));
        return run;
    }

    // Absent unless a test writes it.
    QString configPath() const { return file(QStringLiteral("module.conf")); }

    // A product of company 1 received in the form's default period.
    static QString productWithData() { return productsWithData(databasePath(), password, 1).value(0); }

    QTemporaryDir work;
    QTemporaryDir temporary;
};

// Poppler hands over a raw pointer that the caller owns, null when the file can't be loaded.
// Callers assert on the result before using it.
std::unique_ptr<poppler::document> readPdf(const QString& path) {
    return std::unique_ptr<poppler::document>(poppler::document::load_from_file(path.toStdString()));
}

// The UTF-8 bytes come as an array without a terminating zero, so the length has to be passed
// along.
QString fromPoppler(const poppler::ustring& text) {
    const auto bytes = text.to_utf8();
    return QString::fromUtf8(bytes.data(), int(bytes.size()));
}

// Pages count from 0, and the page must exist in the document. The page object belongs to the
// caller and is freed on return.
QString pageText(poppler::document& pdf, int page) {
    std::unique_ptr<poppler::page> p(pdf.create_page(page));
    return fromPoppler(p->text());
}

// The summary line of a run that wrote its file: the path, the rows and the pages.
struct Written {
    QString path;
    // Stays -1 when no summary line was found, which tells a run without a file from a report of
    // zero rows and makes the checks for more than zero rows fail.
    int rows = -1;
    int pages = -1;
};

// Finds the summary anywhere in standard output. "Wrote the R207 report to /tmp/a.pdf: 12 rows, 3
// pages" gives the path /tmp/a.pdf, 12 and 3; the path group is greedy, so a colon inside the path
// does no harm.
Written writtenBy(const HostRun& run) {
    const QRegularExpression summary(QStringLiteral("Wrote the R207 report to (.+): (\\d+) rows, (\\d+) pages"));
    const QRegularExpressionMatch match = summary.match(run.out);
    if (!match.hasMatch())
        return {};
    return {match.captured(1), match.captured(2).toInt(), match.captured(3).toInt()};
}

// No output option is given, so this covers the default file name and folder as well as the counts
// in the summary.
TEST_F(HeadlessRun, WithoutADisplayWritesR207PdfHereAndSaysWhereWithItsCounts) {
    const HostRun run = runHost({QStringLiteral("--subtotals")});
    ASSERT_EQ(run.exitCode, 0) << run.errorLines.join('\n').toStdString();
    const Written written = writtenBy(run);
    EXPECT_EQ(written.path, QDir(work.path()).absoluteFilePath(QStringLiteral("r207.pdf"))) << run.out.toStdString();
    EXPECT_GT(written.rows, 0);

    const auto pdf = readPdf(written.path);
    ASSERT_TRUE(pdf) << "no readable PDF";
    EXPECT_EQ(pdf->pages(), written.pages);
    const QString first = pageText(*pdf, 0);
    EXPECT_TRUE(first.contains(QStringLiteral("Rastreabilidade - Saldo de Estoque"))) << first.toStdString();
    EXPECT_TRUE(first.contains(QStringLiteral("Frigorífico Serra Azul"))) << first.toStdString();
    // The form's default period starts 30 days before today, the same start productsWithData uses
    // in its query.
    EXPECT_TRUE(first.contains(QDate::currentDate().addDays(-30).toString(QStringLiteral("dd/MM/yyyy"))));
}

// A scheduled job's mail shows whatever reaches standard error: a run that wrote its file says
// nothing there, and leaves nothing behind in the temporary folder.
TEST_F(HeadlessRun, AGoodRunNamesTheReportInThePdfAndSaysNothingOnStandardError) {
    const QString target = file(QStringLiteral("named.pdf"));
    const HostRun run = runHost({QStringLiteral("--pdf"), target});
    ASSERT_EQ(run.exitCode, 0) << run.errorLines.join('\n').toStdString();
    // Even a lone line feed would fail here: it splits into two empty strings, which join back to
    // a line feed rather than to nothing.
    EXPECT_EQ(run.errorLines.join('\n'), QString());
    EXPECT_TRUE(QDir(temporary.path()).isEmpty());

    const auto pdf = readPdf(target);
    ASSERT_TRUE(pdf);
    EXPECT_EQ(fromPoppler(pdf->get_title()), QStringLiteral("R207- Rastreabilidade Saldo Estoque"));
    EXPECT_EQ(fromPoppler(pdf->get_creator()), QStringLiteral("r207host"));
}

// Each type chosen in the list keeps its own rows: the four reports share out the whole one.
TEST_F(HeadlessRun, TheCertificateTypeChosenFiltersTheRows) {
    // The run without a type filter gives the total that the four filtered runs must add up to.
    const int all = writtenBy(runHost({QStringLiteral("--pdf"), file(QStringLiteral("all.pdf"))})).rows;
    ASSERT_GT(all, 0);
    int shared = 0;
    for (const char* type : {"NF", "CSN", "GT", "DCPOA"}) {
        const QString target = file(QStringLiteral("%1.pdf").arg(QLatin1String(type)));
        const HostRun run =
            runHost({QStringLiteral("--pdf"), target, QStringLiteral("--doc-type"), QLatin1String(type)});
        // A type with no rows in the demo data is allowed: the report stops with the no-data
        // message and the type adds nothing to the sum.
        if (run.exitCode != 0) {
            EXPECT_TRUE(run.errorLines.contains(QStringLiteral("Não há dados para a Impressão do Relatório! ")))
                << type;
            continue;
        }
        const Written written = writtenBy(run);
        // Strictly fewer rows than the total, so a filter that was ignored fails here. It also
        // requires demo data in which no single type holds every row.
        EXPECT_LT(written.rows, all) << type;
        shared += written.rows;
        const auto pdf = readPdf(target);
        ASSERT_TRUE(pdf) << type;
        EXPECT_TRUE(
            pageText(*pdf, 0).contains(QStringLiteral("Documento Origem: %1 - <Todos>").arg(QLatin1String(type))))
            << type;
    }
    // A row printed under two types would push the sum above the total, and a row printed under
    // none would leave it below.
    EXPECT_EQ(shared, all);
}

// The invalid line is passed before the valid one, so the test shows that reading goes on after
// the warning.
TEST_F(HeadlessRun, AnInvalidLineIsWarnedAboutAndTheReportGoesOnWithTheOthers) {
    const QString product = productWithData();
    ASSERT_FALSE(product.isEmpty()) << "the demo data has no receiving in the period";
    // Affects this test only, as the next one gets a new fixture object with the check on again.
    leakCheckAtExit = false;
    const HostRun run = runHost({QStringLiteral("--pdf"), file(QStringLiteral("one.pdf")), QStringLiteral("--product"),
                                 QStringLiteral("abc"), QStringLiteral("--product"), product});
    ASSERT_EQ(run.exitCode, 0) << run.errorLines.join('\n').toStdString();
    EXPECT_TRUE(run.errorLines.contains(QStringLiteral("Campo Inválido: abc")))
        << run.errorLines.join('\n').toStdString();
    const auto pdf = readPdf(file(QStringLiteral("one.pdf")));
    ASSERT_TRUE(pdf);
    EXPECT_TRUE(pageText(*pdf, 0).contains(product));
}

// Each stop shows its message on standard error, exits non-zero and leaves no file; an earlier
// file of the same name is left as it was.
TEST_F(HeadlessRun, AReportThatStopsWritesItsMessagesAndNoFile) {
    struct Case {
        QStringList arguments;
        QStringList messages;
    };
    const QString noData = QStringLiteral("Não há dados para a Impressão do Relatório! ");
    // When the only product line is invalid, both messages are expected: the warning, then no
    // data, rather than a report on all products. The other cases are a period without receivings,
    // an empty base date and a start date after the end date.
    const Case cases[] = {
        {{QStringLiteral("--product"), QStringLiteral("abc")}, {QStringLiteral("Campo Inválido: abc"), noData}},
        {{QStringLiteral("--from"), QStringLiteral("2001-01-01"), QStringLiteral("--to"), QStringLiteral("2001-01-31")},
         {noData}},
        {{QStringLiteral("--base"), QString()}, {QStringLiteral("Data Base não Informada!")}},
        {{QStringLiteral("--from"), QStringLiteral("2026-02-01"), QStringLiteral("--to"), QStringLiteral("2026-01-31")},
         {QStringLiteral("Atenção! A Data Inicial não pode ser maior que a Data Final")}},
    };
    for (const Case& c : cases) {
        const QString target = file(QStringLiteral("none.pdf"));
        const HostRun run = runHost(QStringList{QStringLiteral("--pdf"), target} + c.arguments);
        const std::string shown =
            c.arguments.join(' ').toStdString() + " -> " + run.errorLines.join('\n').toStdString();
        EXPECT_EQ(run.exitCode, 1) << shown;
        for (const QString& message : c.messages)
            EXPECT_TRUE(run.errorLines.contains(message)) << shown;
        // The cases share one target name, so checking after each run also guarantees that the
        // next case starts without a file.
        EXPECT_FALSE(QFile::exists(target)) << shown;
    }

    QFile earlier(file(QStringLiteral("earlier.pdf")));
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier report");
    earlier.close();
    // An invalid SIF line stops the report, so the file written above must keep its exact bytes.
    EXPECT_EQ(
        runHost({QStringLiteral("--pdf"), earlier.fileName(), QStringLiteral("--sif"), QStringLiteral("x")}).exitCode,
        1);
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    EXPECT_EQ(earlier.readAll(), QByteArray("earlier report"));
}

// Whatever a shell can pass ends within seconds: given to the form in time that grows with its
// length, or refused with a reason that quotes no control character.
TEST_F(HeadlessRun, OddInputEndsQuicklyWithTheReportOrAReason) {
    const QString product = productWithData();
    ASSERT_FALSE(product.isEmpty()) << "the demo data has no receiving in the period";
    const QString noData = QStringLiteral("Não há dados para a Impressão do Relatório! ");
    const QString longNumber(100000, QLatin1Char('7'));
    QStringList manyLines;
    // The same product is repeated 2,000 times, which covers duplicates as well as the sheer
    // number of lines.
    for (int line = 0; line < 2000; ++line)
        manyLines << QStringLiteral("--product") << product;
    // Builds the expected refusal. The character position counts from 1, and the first arg call
    // fills %1 and %2 together, leaving %3 for the number.
    const auto refused = [](const char* option, int character, const char* code) {
        return QStringLiteral("r207host: --%1 value 1 holds the control character U+%2 at character %3; the "
                              "report's boxes take only what a keyboard types")
            .arg(QLatin1String(option), QLatin1String(code))
            .arg(character);
    };
    struct Case {
        const char* what;
        QStringList arguments;
        int exitCode;
        QStringList messages;
    };
    // In "1\x1b[2J" the escape is the second character, hence position 2. The line break follows
    // the whole product code, so a four-digit code would put it at 5. Leading zeros leave the
    // product's number the same, so that run must succeed.
    const Case cases[] = {
        {"a 100,000-digit SIF line",
         {QStringLiteral("--sif"), longNumber},
         1,
         {QStringLiteral("Campo Inválido: ") + longNumber, noData}},
        {"a product written after 100,000 zeros",
         {QStringLiteral("--product"), QString(100000, QLatin1Char('0')) + product},
         0,
         {}},
        {"2,000 product lines", manyLines, 0, {}},
        {"a 100,000-character document number", {QStringLiteral("--doc-number"), longNumber}, 1, {noData}},
        {"an escape sequence",
         {QStringLiteral("--product"), product, QStringLiteral("--sif"), QStringLiteral("1\x1b[2J")},
         1,
         {refused("sif", 2, "001B")}},
        {"a line break inside one line",
         {QStringLiteral("--product"), product + QLatin1Char('\n') + product},
         1,
         {refused("product", int(product.size()) + 1, "000A")}},
    };
    for (const Case& c : cases) {
        // The 30-second limit, instead of the usual 120, is the speed check: a slower run is
        // recorded as a failure inside runHost.
        const HostRun run = runHost(QStringList{QStringLiteral("--pdf"), file(QStringLiteral("odd.pdf"))} + c.arguments,
                                    rolePassword, 30000);
        const QString errors = run.errorLines.join('\n');
        EXPECT_EQ(run.exitCode, c.exitCode) << c.what << ": " << errors.left(300).toStdString();
        for (const QString& message : c.messages)
            EXPECT_TRUE(run.errorLines.contains(message)) << c.what << ": " << errors.left(300).toStdString();
        // The escape character must not reach standard error in any case, since a terminal would
        // act on it instead of showing it.
        EXPECT_FALSE(errors.contains(QChar(0x1b))) << c.what;
        if (c.exitCode == 0) {
            EXPECT_GT(writtenBy(run).rows, 0) << c.what;
        }
    }
}

// Reasons the program builds from C strings reach standard error as written, accents included.
TEST_F(HeadlessRun, PortugueseReasonsReachStandardErrorAsWritten) {
    const auto refusal = [this](const char* reason) {
        return QStringLiteral("r207host: Configuração do módulo %1: %2").arg(configPath(), QString::fromUtf8(reason));
    };
    {
        QFile config(configPath());
        ASSERT_TRUE(config.open(QIODevice::WriteOnly));
        config.write("user_name=SUPERVISOR\n");
        config.close();
        // Read access for others is what triggers the refusal. It is set explicitly because the
        // mode of a newly created file depends on the umask of whoever runs the tests.
        ASSERT_TRUE(config.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
        const HostRun run = runHost({});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(
            run.errorLines.contains(refusal("o arquivo guarda senhas e só pode ser acessível ao seu dono (chmod 600)")))
            << run.errorLines.join('\n').toStdString();
        // The path must be free again, as a folder of the same name is made there next.
        ASSERT_TRUE(config.remove());
    }
    ASSERT_TRUE(QDir(work.path()).mkdir(QStringLiteral("module.conf")));
    const HostRun run = runHost({});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.errorLines.contains(refusal("não é um arquivo comum"))) << run.errorLines.join('\n').toStdString();
}

// Bad options exit with 2 and the usage text, while a failed login exits with 1. Both the wrong
// role password and the correct user password are searched for in the two output streams.
TEST_F(HeadlessRun, BadOptionsAndAFailedLoginExitWithTheReasonAndNoPassword) {
    const HostRun bad = runHost({QStringLiteral("--doc-type"), QStringLiteral("XYZ")});
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_TRUE(bad.errorLines.join('\n').contains(QStringLiteral("usage: r207host")));

    const HostRun refused = runHost({}, QStringLiteral("WrongRoleSecret42"));
    EXPECT_EQ(refused.exitCode, 1);
    const QString everything = refused.out + refused.errorLines.join('\n');
    EXPECT_FALSE(everything.contains(QStringLiteral("WrongRoleSecret42"))) << everything.toStdString();
    EXPECT_FALSE(everything.contains(password));
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("r207.pdf"))));
}

// The rows the PDF run prints, as a workbook: the viewing offer answered No, an earlier file
// replaced; a run that stops or cannot write leaves the earlier file as it was.
TEST_F(HeadlessRun, XlsxWritesTheReportRowsOrLeavesTheEarlierFile) {
    const QString target = file(QStringLiteral("saldo.xlsx"));
    QFile earlier(target);
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier workbook");
    earlier.close();

    // This run stops on the invalid SIF line, so the earlier workbook must survive; the next
    // successful run replaces it.
    EXPECT_EQ(runHost({QStringLiteral("--xlsx"), target, QStringLiteral("--sif"), QStringLiteral("x")}).exitCode, 1);
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    EXPECT_EQ(earlier.readAll(), QByteArray("earlier workbook"));
    earlier.close();

    const HostRun run = runHost({QStringLiteral("--xlsx"), target, QStringLiteral("--subtotals")});
    ASSERT_EQ(run.exitCode, 0) << run.errorLines.join('\n').toStdString();
    // Unlike a PDF run, a successful export does write to standard error. The message ends in a
    // carriage return, which splitting at line feeds keeps, so the expected line must hold it too.
    EXPECT_TRUE(run.errorLines.contains(QString::fromUtf8("Exportação concluída! \r")));
    // The workbook summary has no page count, so writtenBy would not match it.
    const QRegularExpressionMatch summary =
        QRegularExpression(QStringLiteral("Wrote the R207 rows to (.+): (\\d+) rows")).match(run.out);
    ASSERT_TRUE(summary.hasMatch()) << run.out.toStdString();
    EXPECT_EQ(summary.captured(1), target);
    const int rows = summary.captured(2).toInt();
    // A PDF run with the same options gives the row count the workbook must agree with.
    const int printed = writtenBy(runHost({QStringLiteral("--subtotals")})).rows;
    EXPECT_EQ(rows, printed);

    const xlsx::Workbook book = xlsx::read(target);
    ASSERT_EQ(book.sheetNames(), (QStringList{QString::fromUtf8("Relatório"), QStringLiteral("Sheet2")}));
    const xlsx::Sheet& sheet = book.sheets[0];
    EXPECT_FALSE(sheet.cells.value(QStringLiteral("A1")).text.isEmpty());
    // Row 1 holds the headings, so with 5 rows the last filled cell in column A is A6 and A7 must
    // be absent.
    EXPECT_TRUE(sheet.has(QStringLiteral("A%1").arg(rows + 1)));
    EXPECT_FALSE(sheet.has(QStringLiteral("A%1").arg(rows + 2)));
}

// The system's text for an error number, as this process words it; the host's message must carry
// the same wording.
QString systemReason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// A file the run could not write is refused before the login (a wrong role password would fail
// it), naming the path at fault and the system's reason; nothing is made at the path.
TEST_F(HeadlessRun, AnOutputItCannotWriteIsRefusedBeforeTheLogin) {
    QFile aFile(file(QStringLiteral("plain-file")));
    ASSERT_TRUE(aFile.open(QIODevice::WriteOnly));
    aFile.close();
    ASSERT_TRUE(QDir(work.path()).mkdir(QStringLiteral("a-folder")));
    struct Case {
        QString target;
        // The path the message must blame, which may be a parent of the target: for
        // missing/r207.pdf it is the folder "missing", while a target that is itself a folder is
        // blamed directly.
        QString atFault;
        QString reason;
    };
    const Case cases[] = {
        {file(QStringLiteral("missing/r207.pdf")), file(QStringLiteral("missing")), systemReason(ENOENT)},
        {file(QStringLiteral("plain-file/r207.pdf")), file(QStringLiteral("plain-file")), systemReason(ENOTDIR)},
        {file(QStringLiteral("a-folder")), file(QStringLiteral("a-folder")), systemReason(EISDIR)},
    };
    for (const char* option : {"--pdf", "--xlsx"}) {
        for (const Case& c : cases) {
            // With this role password a login would fail with exit code 1, so the expected 2 shows
            // that the output path was checked first.
            const HostRun run = runHost({QLatin1String(option), c.target}, QStringLiteral("WrongRoleSecret42"));
            const QString errors = run.errorLines.join('\n').trimmed();
            EXPECT_EQ(run.exitCode, 2) << option << ' ' << errors.toStdString();
            // Comparing the whole trimmed text also proves that no other message was printed.
            EXPECT_EQ(errors, QStringLiteral("r207host: cannot write %1: %2: %3").arg(c.target, c.atFault, c.reason));
            EXPECT_TRUE(run.out.isEmpty()) << "no login: " << run.out.toStdString();
        }
    }
    // The check must not create the missing folder or leave a trial file in the existing one.
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("missing"))));
    EXPECT_EQ(QDir(file(QStringLiteral("a-folder"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

} // namespace
