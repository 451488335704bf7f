// The host program without a display on a plant database on a PostgreSQL server (R207_TEST_PG):
// the same R207 report, PDF and xlsx, as on a database file made with the same demo options, also
// with several workstations reporting at once. Skipped without a server.

#include "DemoProducts.h"
#include "ServerRunSuite.h"

#include "../export/XlsxReader.h"

#include <poppler-document.h>
#include <poppler-page.h>

#include <QDate>
#include <QFile>
#include <QRegularExpression>

namespace {

QString pdfText(const QString& path) {
    std::unique_ptr<poppler::document> pdf(poppler::document::load_from_file(path.toStdString()));
    if (!pdf)
        return {};
    QString text;
    for (int page = 0; page < pdf->pages(); ++page) {
        std::unique_ptr<poppler::page> p(pdf->create_page(page));
        const auto bytes = p->text().to_utf8();
        text += QString::fromUtf8(bytes.data(), int(bytes.size())) + QLatin1Char('\f');
    }
    // The minute a report was printed is its own: two runs a minute apart print the same report.
    static const QRegularExpression printedAt(QStringLiteral("(Emissão:\\s*\\d\\d/\\d\\d/\\d{4})\\s+\\d\\d:\\d\\d"));
    return text.replace(printedAt, QStringLiteral("\\1"));
}

// Every cell as "A1=text" or "A1=#value", sheet by sheet.
QStringList xlsxCells(const QString& path) {
    QStringList cells;
    for (const xlsx::Sheet& sheet : xlsx::read(path).sheets)
        for (auto cell = sheet.cells.cbegin(); cell != sheet.cells.cend(); ++cell)
            cells << sheet.name + QLatin1Char('!') + cell.key() + QLatin1Char('=') +
                         (cell->number ? QLatin1Char('#') + QString::number(cell->value, 'g', 15) : cell->text);
    return cells;
}

} // namespace

// The workstation's report from the server is the file's report: the PDF's text and every xlsx cell.
TEST_F(ServerRun, PdfAndXlsxEqualTheFileDatabasesOfTheSameDemo) {
    struct Format {
        const char* option;
        const char* suffix;
        QString (*contents)(const QString& path);
    };
    const std::vector<Format> formats = {
        {"--pdf", ".pdf", pdfText},
        {"--xlsx", ".xlsx", [](const QString& path) { return xlsxCells(path).join(QLatin1Char('\n')); }},
    };
    for (const Format& format : formats) {
        const QString onServerFile = file(QStringLiteral("server") + QLatin1String(format.suffix));
        const QString onFileFile = file(QStringLiteral("file") + QLatin1String(format.suffix));
        const HostRun onServer = runHost(workstationName(), {QLatin1String(format.option), onServerFile});
        const HostRun onFile = runHost(filePath(), {QLatin1String(format.option), onFileFile});
        ASSERT_EQ(onServer.exitCode, 0) << onServer.errors.toStdString();
        ASSERT_EQ(onFile.exitCode, 0) << onFile.errors.toStdString();
        const QString fromServer = format.contents(onServerFile);
        EXPECT_FALSE(fromServer.isEmpty()) << format.option;
        EXPECT_EQ(fromServer, format.contents(onFileFile)) << format.option;
    }
}

// Four workstations stage their own product and report at once on the one server database: each
// report holds exactly the rows the file's report of that product holds.
TEST_F(ServerRun, WorkstationsReportingAtOnceEachGetTheirOwnRows) {
    const QStringList products = productsWithData(filePath(), password, 4);
    ASSERT_EQ(products.size(), 4) << "the demo data has too few products received in the period";
    std::vector<std::unique_ptr<QProcess>> hosts;
    for (int i = 0; i < products.size(); ++i)
        hosts.push_back(startHost(workstationName(), {QStringLiteral("--pdf"), file(QStringLiteral("s%1.pdf").arg(i)),
                                                      QStringLiteral("--product"), products.at(i)}));
    for (int i = 0; i < products.size(); ++i) {
        const HostRun run = finish(*hosts.at(i));
        ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
        EXPECT_FALSE(run.out.contains(QLatin1String(": 0 rows"))) << run.out.toStdString();
        const HostRun alone = runHost(filePath(), {QStringLiteral("--pdf"), file(QStringLiteral("f%1.pdf").arg(i)),
                                                   QStringLiteral("--product"), products.at(i)});
        ASSERT_EQ(alone.exitCode, 0) << alone.errors.toStdString();
        EXPECT_EQ(pdfText(file(QStringLiteral("s%1.pdf").arg(i))), pdfText(file(QStringLiteral("f%1.pdf").arg(i))))
            << "product " << products.at(i).toStdString();
    }
}

// A wrong password is refused with a clear message, a non-zero exit and no file.
TEST_F(ServerRun, AWrongPasswordEndsWithTheLogonMessageAndNoFile) {
    const HostRun run =
        runHost(workstationName(), {QStringLiteral("--pdf"), file(QStringLiteral("x.pdf"))}, QStringLiteral("Pwrong"));
    EXPECT_NE(run.exitCode, 0);
    EXPECT_TRUE(run.errors.contains(QLatin1String("ORA-01017"))) << run.errors.toStdString();
    EXPECT_FALSE(run.errors.contains(password));
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("x.pdf"))));
}

// The workstation's connection is ended by the server while the report waits for its rows: the
// module's message on stderr (the lost connection's wording, which the error dialog reads from the
// server found again), a non-zero exit, no file; the next report on a new connection works.
TEST_F(ServerRun, AConnectionEndedMidReportLeavesNoFileAndTheNextReportWorks) {
    hostdb::server::ServerConnection admin(server, {database, {}, {}});
    // Activity is read outside the locking transaction, which would keep seeing its first snapshot.
    hostdb::server::ServerConnection watcher(server, {database, {}, {}});
    // Another session's exclusive lock holds the report inside its balance query.
    admin.execute(QStringLiteral("BEGIN"));
    admin.execute(QStringLiteral("LOCK TABLE orvex_pcp.lote_entrada IN ACCESS EXCLUSIVE MODE"));
    const QString target = file(QStringLiteral("cut.pdf"));
    auto host = startHost(workstationName(), {QStringLiteral("--pdf"), target});
    const QString waiting = QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = $1 AND "
                                           "usename = 'supervisor' AND wait_event_type = 'Lock'");
    bool blocked = false;
    for (int attempt = 0; attempt < 300 && !blocked; ++attempt) {
        blocked = watcher.value(waiting, {database}) != QLatin1String("0");
        if (!blocked)
            host->waitForFinished(100);
    }
    ASSERT_TRUE(blocked) << "the report never reached the locked table";
    watcher.execute(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = $1 AND "
                                   "usename = 'supervisor'"),
                    {database});
    admin.execute(QStringLiteral("ROLLBACK"));
    const HostRun cut = finish(*host);
    EXPECT_NE(cut.exitCode, 0);
    EXPECT_TRUE(cut.errors.contains(QStringLiteral("Conexão com o banco de dados perdida.")))
        << cut.errors.toStdString();
    EXPECT_FALSE(QFile::exists(target));

    const HostRun next = runHost(workstationName(), {QStringLiteral("--pdf"), target});
    EXPECT_EQ(next.exitCode, 0) << next.errors.toStdString();
    EXPECT_FALSE(pdfText(target).isEmpty());
}
