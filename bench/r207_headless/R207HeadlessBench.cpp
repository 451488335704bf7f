// r207_headless_bench [--scale BOXES] [--db PATH] [--runs N] [--days 30[,DAYS...]]
//
// Builds a demo database of BOXES boxes or, with --db, uses one made by "orvexdb create"
// (passwords from ORVEXDB_PASSWORD and ORVEXDB_ROLE_PASSWORD). Then, for each receiving period of
// DAYS days up to today (company 1, base date today), times in turns:
//   - the headless run as the host program does it: the form through the module's entry point,
//     "&Imprime", staging, query, generation and the PDF file;
//   - the baseline: the hand-written SQLite statement for the same rows, every column read as text,
//     and QPdfWriter drawing the same texts at the same places.
// Also prints the time from the click on "&Visualiza" to the first page painted in the preview (and
// the preview's pages' memory once it has made them all), and the peak memory of a whole run of the
// host program (r207host --pdf) in a child process, which streams its pages to the file, beside
// that of the baseline run as a program of its own (this one with --plain-program).

#include "BenchDatabase.h"
#include "HandWrittenBalance.h"
#include "PlainPdf.h"
#include "PreviewClick.h"

#include "app/host/HeadlessReport.h"
#include "app/host/HostLogin.h"
#include "app/host/LoadedModule.h"
#include "app/host/StopSignals.h"

#include "db/DataSource.h"
#include "db/Query.h"
#include "db/embedded/EmbeddedConnection.h"
#include "hostdb/HostDatabase.h"
#include "report/QueryPipeline.h"
#include "report/Report.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Opens the report's query again in the mode that keeps its rows, so that the report can be
// generated once more after a print that read it forward only.
void reopenKeepingRows(report::Report& printed) {
    auto* pipeline = dynamic_cast<report::QueryPipeline*>(printed.pipeline());
    if (!pipeline || !pipeline->dataSource() || !pipeline->dataSource()->query())
        throw std::runtime_error("the printed report reads no query");
    db::Query& query = *pipeline->dataSource()->query();
    query.close();
    query.setForwardOnly(false);
    query.open();
}

double seconds(const QElapsedTimer& timer) {
    return double(timer.nsecsElapsed()) / 1e9;
}

double best(const std::vector<double>& times) {
    return *std::min_element(times.begin(), times.end());
}

// The baseline's query: every row stepped, every column read as the text a report prints.
int handWrittenRows(sqlite3* handle, const QDate& first, const QDate& last, const QDate& base) {
    sqlite3_stmt* statement = baseline::prepareBalance(handle, 1, first, last, base);
    int rows = 0;
    QString text;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        for (int i = 0; i < sqlite3_column_count(statement); ++i)
            text = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, i)));
        ++rows;
    }
    sqlite3_finalize(statement);
    return rows;
}

void previewFirstPage(LoadedModule& module, const ReportInput& input) {
    const bench::PreviewTiming t = bench::timePreviewClick(module, input);
    std::printf("  click on \"&Visualiza\" to the first page painted in the preview: %.3f s, of which %.3f s after "
                "the query was open; all %d pages made after %.3f s, kept in %.1f MB\n",
                t.firstPageSeconds, t.firstPageSeconds - t.queryOpenSeconds, t.pages, t.allPagesSeconds,
                double(t.pagesBytes) / (1024.0 * 1024.0));
}

// A program run in a child process: its wall time and its peak resident memory.
void childRun(const char* what, const QString& program, const QStringList& arguments,
              const QProcessEnvironment& environment) {
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer timer;
    timer.start();
    child.start(program, arguments);
    // The kernel's high-water mark of this child alone (the children's rusage keeps the largest of
    // all of them), read until it ends; the last reading comes at most one poll before its exit.
    QFile status(QStringLiteral("/proc/%1/status").arg(child.processId()));
    double peakMb = 0;
    while (!child.waitForFinished(20)) {
        if (!status.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmHWM:"))
                peakMb = std::max(peakMb, line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0);
        status.close();
    }
    const double wall = seconds(timer);
    std::printf("  %s: exit %d, %.2f s, peak memory %.1f MB\n  %s", what, child.exitCode(), wall, peakMb,
                child.readAllStandardOutput().constData());
}

void hostProgramRun(const QString& path, const QString& ownerPassword, const QString& rolePassword, const QString& pdf,
                    const QDate& from) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("R207_MODULE_CONFIG"), pdf + QStringLiteral(".none"));
    environment.insert(QStringLiteral("R207_PASSWORD"), ownerPassword);
    environment.insert(QStringLiteral("R207_ROLE_PASSWORD"), rolePassword);
    childRun("host program run (r207host --pdf, login to unload)", QStringLiteral(R207_HOST_PROGRAM),
             {QStringLiteral("--db"), path, QStringLiteral("--user"), hostdb::kUsuarioSupervisor,
              QStringLiteral("--pdf"), pdf, QStringLiteral("--from"), from.toString(Qt::ISODate)},
             environment);
}

// The baseline as a program of its own, for its peak memory beside the host program's: the
// hand-written statement's rows drawn by QPdfWriter as they come, a line of texts per row and as
// many lines a page as the report prints.
int plainProgram(const QString& path, const QDate& from, const QString& pdf) {
    constexpr int linesPerPage = 72;
    constexpr double lineMm = 3.5;
    constexpr double columnMm = 13.5;
    const QDate today = QDate::currentDate();
    sqlite3* handle = baseline::openBalanceDatabase(path);
    sqlite3_stmt* statement = baseline::prepareBalance(handle, 1, from, today, today);
    baseline::PlainPdfWriter writer(pdf);
    report::ReportFont font;
    font.pointSize = 7;
    writer.setFont(font);
    int rows = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        if (rows > 0 && rows % linesPerPage == 0)
            writer.newPage();
        const double y = 10 + (rows % linesPerPage) * lineMm;
        for (int i = 0; i < sqlite3_column_count(statement); ++i)
            writer.drawText(QPointF(5 + i * columnMm, y),
                            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, i))));
        ++rows;
    }
    writer.finish();
    sqlite3_finalize(statement);
    sqlite3_close(handle);
    std::printf("Wrote %d rows on %d pages\n", rows, (rows + linesPerPage - 1) / linesPerPage);
    return 0;
}

void plainProgramRun(const QString& path, const QString& pdf, const QDate& from) {
    childRun("baseline program run (hand-written SQLite, QPdfWriter)", QCoreApplication::applicationFilePath(),
             {QStringLiteral("--plain-program"), QStringLiteral("--db"), path, QStringLiteral("--from"),
              from.toString(Qt::ISODate), QStringLiteral("--pdf"), pdf},
             QProcessEnvironment::systemEnvironment());
}

} // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QStringList args = application.arguments();
    const int runs = std::max(1, bench::option(args, QStringLiteral("runs"), QStringLiteral("3")).toInt());
    if (args.contains(QStringLiteral("--plain-program")))
        return plainProgram(bench::option(args, QStringLiteral("db")),
                            QDate::fromString(bench::option(args, QStringLiteral("from")), Qt::ISODate),
                            bench::option(args, QStringLiteral("pdf")));

    try {
        QTemporaryDir dir;
        const bench::BenchDatabase database = bench::benchDatabase(args, dir);
        const QString& path = database.path;
        const QString& ownerPassword = database.ownerPassword;
        const QString& rolePassword = database.rolePassword;

        const std::unique_ptr<HostLogin> login = bench::supervisorLogin(database);
        LoadedModule module(QStringLiteral(R207_MODULE_FILE));
        module.DBSync(0, login->handle(), 0);
        StopSignals stops;
        sqlite3* handle = baseline::openBalanceDatabase(path);
        // Our sessions sort with helper threads; the plain statement is also timed with as many, so
        // that the ratio against it shows what our layers cost on equal terms.
        const int helperThreads = db::embedded::EmbeddedConnection::sorterHelperThreads();
        sqlite3* threadedHandle = baseline::openBalanceDatabase(path, helperThreads);

        // Our run's stages, split where the engine starts and ends its generation.
        report::Report* printed = nullptr;
        int lines = 0;
        int pageCount = 0;
        QElapsedTimer sinceStart;
        double startedAt = 0;
        double finishedAt = 0;
        QObject::connect(&report::reportActivity(), &report::ReportActivity::generationStarted,
                         [&](report::Report*) { startedAt = seconds(sinceStart); });
        QObject::connect(&report::reportActivity(), &report::ReportActivity::generationFinished,
                         [&](report::Report* report) {
                             finishedAt = seconds(sinceStart);
                             printed = report;
                             pageCount = report->pageCount();
                             lines = report->detailLineCount();
                         });

        const QDate today = QDate::currentDate();
        const QString ours = dir.filePath(QStringLiteral("r207.pdf"));
        const QString plain = dir.filePath(QStringLiteral("plain.pdf"));
        bool allRowsMatch = true;
        std::vector<int> periods;
        for (const QString& days : bench::option(args, QStringLiteral("days"), QStringLiteral("30")).split(','))
            periods.push_back(std::max(0, days.toInt()));
        std::sort(periods.begin(), periods.end());
        for (const int days : periods) {
            ReportInput input;
            input.dataInicial = today.addDays(-days);
            std::vector<double> headless, staging, generation, writing, query, threadedQuery, drawing, total;
            int handRows = 0;
            std::vector<baseline::PlainPage> texts;
            for (int run = 0; run < runs; ++run) {
                sinceStart.start();
                if (runHeadlessReport(module, {input, 1, ours}, stops) != 0)
                    throw std::runtime_error("the headless run wrote no file");
                headless.push_back(seconds(sinceStart));
                staging.push_back(startedAt);
                // The pages went to the file as they came: generation and writing overlap.
                generation.push_back(finishedAt - startedAt);
                writing.push_back(headless.back() - finishedAt);
                QElapsedTimer timer;

                // The baseline draws our report's texts at their places: the pages again, untimed and
                // once a period. The print read its query forward, so the rows are read again from a
                // keeping opening.
                if (texts.empty()) {
                    reopenKeepingRows(*printed);
                    printed->generate();
                    texts = baseline::plainTexts(printed->pages());
                }
                timer.start();
                handRows = handWrittenRows(handle, today.addDays(-days), today, today);
                query.push_back(seconds(timer));
                timer.restart();
                handWrittenRows(threadedHandle, today.addDays(-days), today, today);
                threadedQuery.push_back(seconds(timer));
                timer.restart();
                baseline::writePlainPdf(texts, plain);
                drawing.push_back(seconds(timer));
                total.push_back(query.back() + drawing.back());
            }
            allRowsMatch = allRowsMatch && lines == handRows;

            std::printf("\ncompany 1, %s .. %s, base %s: %d detail lines (hand-written statement: %d rows), %d pages\n",
                        qPrintable(today.addDays(-days).toString(Qt::ISODate)), qPrintable(today.toString(Qt::ISODate)),
                        qPrintable(today.toString(Qt::ISODate)), lines, handRows, pageCount);
            std::printf("best of %d, in turns\n", runs);
            std::printf("  headless run (form, staging, query, generation and PDF): %.3f s\n", best(headless));
            std::printf("    of which form, staging and query %.3f s, generation with the PDF's pages %.3f s, "
                        "closing the PDF %.3f s\n",
                        best(staging), best(generation), best(writing));
            std::printf("  baseline: hand-written SQLite %.3f s + QPdfWriter same texts %.3f s = %.3f s\n", best(query),
                        best(drawing), best(total));
            std::printf("  ratio: %.2fx (goal: at most 1.05x)\n", best(headless) / best(total));
            const double threadedTotal = best(threadedQuery) + best(drawing);
            std::printf("  baseline whose sorts use the session's %d helper thread(s): hand-written SQLite %.3f s, "
                        "in all %.3f s; ratio %.2fx\n",
                        helperThreads, best(threadedQuery), threadedTotal, best(headless) / threadedTotal);
            std::printf("  PDF sizes: ours %lld bytes, baseline %lld bytes\n", QFile(ours).size(), QFile(plain).size());
            previewFirstPage(module, input);
        }
        sqlite3_close(handle);
        sqlite3_close(threadedHandle);
        module.LibExit();

        for (const int days : periods) {
            std::printf("\n%d days:\n", days);
            hostProgramRun(path, ownerPassword, rolePassword, dir.filePath(QStringLiteral("host.pdf")),
                           today.addDays(-days));
            plainProgramRun(path, dir.filePath(QStringLiteral("plain-program.pdf")), today.addDays(-days));
        }
        return allRowsMatch ? 0 : 1;
    } catch (const std::exception& error) {
        std::printf("failed: %s\n", error.what());
        return 1;
    }
}
