// responsive_bench [--scale BOXES] [--db PATH] [--runs N] [--days D] [--pg CONNINFO]
//
// What keeping the windows answering costs and gives, on a demo database of BOXES boxes (default
// 1,000,000) or, with --db, one made by "orvexdb create" (passwords from ORVEXDB_PASSWORD and
// ORVEXDB_ROLE_PASSWORD), for a receiving period of D days (default 365) up to today:
//   - the balance statement through the query layer, in turns with the progress mechanism on (the
//     handler a report form installs for its action: events handled at every checkpoint, the box
//     after half a second) and off: best times and their ratio (goal: at most 1.03x), and the
//     longest gap between two ticks of a 10 ms timer on the event loop in each;
//   - the R207 form through the module's entry point: the longest gap between two ticks during
//     "&Visualiza" (staging, query, up to the preview) and "&Imprime" (staging,
//     query, every page into a PDF file) (goal: at most 0.1 s);
//   - Esc one second into "&Visualiza" to the form usable again, its click returned without a
//     preview (goal: at most 0.5 s); also on a PostgreSQL server with --pg (or R207_BENCH_PG), on
//     the same demo data made there once and reused.

#include "BenchDatabase.h"
#include "LayerBalance.h"
#include "ServerBenchDatabase.h"

#include "app/host/HeadlessReport.h"
#include "app/host/HostLogin.h"
#include "app/host/LoadedModule.h"

#include "db/Database.h"
#include "db/Query.h"
#include "db/embedded/EmbeddedDriver.h"
#include "hostdb/HostDatabase.h"
#include "ui/ActionProgress.h"
#include "ui/MessageHub.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

double best(const std::vector<double>& values) {
    return *std::min_element(values.begin(), values.end());
}

// The longest time between two ticks of a timer on the event loop, the time until the first tick
// and after the last included: the longest the loop went without handling an event.
class EventGaps {
public:
    EventGaps() {
        QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
    }
    void start() {
        longestNs_ = 0;
        since_.start();
        timer_.start(10);
    }
    double stopSeconds() {
        tick();
        timer_.stop();
        return double(longestNs_) / 1e9;
    }

private:
    void tick() {
        longestNs_ = std::max(longestNs_, since_.nsecsElapsed());
        since_.restart();
    }
    QTimer timer_;
    QElapsedTimer since_;
    qint64 longestNs_ = 0;
};

// Answers the form's windows as a person would who prints to a file, and closes the preview at
// once: the preview lays out its pages between its own events, the action's long steps come before.
class BenchResponder : public ui::ModalResponder {
public:
    explicit BenchResponder(QString pdfPath) : pdfPath_(std::move(pdfPath)) { ui::setModalResponder(this); }
    ~BenchResponder() override { ui::setModalResponder(nullptr); }

    std::function<void()> onPreview;
    int previews = 0;

    ui::ModalResult answer(const ui::Message& message) override {
        std::fprintf(stderr, "%s\n", message.text.toLocal8Bit().constData());
        return ui::ModalResult::Ok;
    }
    int runModal(QDialog& dialog) override {
        if (auto* print = qobject_cast<QPrintDialog*>(&dialog)) {
            print->printer()->setOutputFormat(QPrinter::PdfFormat);
            print->printer()->setOutputFileName(pdfPath_);
            return QDialog::Accepted;
        }
        ++previews;
        if (onPreview)
            onPreview();
        return QDialog::Rejected;
    }
    void beep() override {}

private:
    QString pdfPath_;
};

QAbstractButton& button(QWidget& form, const char* name) {
    auto* found = form.findChild<QAbstractButton*>(QLatin1String(name));
    if (!found)
        throw std::runtime_error(std::string("the report form has no ") + name);
    return *found;
}

void pressEscape() {
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QApplication::sendEvent(target, &release);
}

// The statement alone, through the layer, with the progress mechanism on and off in turns.
void statementRuns(const bench::BenchDatabase& database, const QDate& from, int runs) {
    db::Database layer;
    layer.setDatabaseName(QStringLiteral("Bench_Base"));
    layer.setParams({QStringLiteral("SERVER NAME=") + database.path, QStringLiteral("USER NAME=") + hostdb::kOwner,
                     QStringLiteral("PASSWORD=") + database.ownerPassword});
    layer.setAfterConnect([&](db::Database&) {
        db::Query setup;
        setup.setDatabaseName(QStringLiteral("Bench_Base"));
        setup.sql().setText(QStringLiteral("SET ROLE ORVEX_USER IDENTIFIED BY ") + database.rolePassword);
        setup.execSQL();
        setup.sql().setText(QStringLiteral("BEGIN ORVEX.SET_NLS_PARAMETERS; END;"));
        setup.execSQL();
    });
    layer.open();
    const QString text = bench::readBalanceQuery(QStringLiteral(BALANCE_QUERY_SQL));
    const QDate today = QDate::currentDate();
    EventGaps gaps;
    std::vector<double> on, off, gapOn, gapOff;
    std::size_t rowsOn = 0, rowsOff = 0;
    QElapsedTimer timer;
    for (int run = 0; run < runs; ++run) {
        gaps.start();
        timer.start();
        rowsOff = bench::runLayer(QStringLiteral("Bench_Base"), text, from, today, today).size();
        off.push_back(double(timer.nsecsElapsed()) / 1e9);
        gapOff.push_back(gaps.stopSeconds());

        gaps.start();
        timer.start();
        {
            const ui::ActionProgress progress(nullptr, {QStringLiteral("R207"), QStringLiteral("..."), QString()});
            rowsOn = bench::runLayer(QStringLiteral("Bench_Base"), text, from, today, today).size();
        }
        on.push_back(double(timer.nsecsElapsed()) / 1e9);
        gapOn.push_back(gaps.stopSeconds());
    }
    std::printf("balance statement through the layer, %zu rows (%zu without the mechanism), best of %d in turns:\n",
                rowsOn, rowsOff, runs);
    std::printf("  progress mechanism on:  %.3f s, longest gap between events %.3f s (worst run %.3f s)\n", best(on),
                best(gapOn), *std::max_element(gapOn.begin(), gapOn.end()));
    std::printf("  progress mechanism off: %.3f s, longest gap between events %.3f s\n", best(off), best(gapOff));
    std::printf("  ratio on/off (best): %.3fx (goal: at most 1.03x)\n", best(on) / best(off));
}

// The form's actions on the database the login reached, the longest gaps best and worst of the runs.
void formRuns(const char* where, const bench::BenchDatabase& database, const QDate& from, int runs,
              const QString& pdfPath) {
    const std::unique_ptr<HostLogin> login = bench::supervisorLogin(database);
    LoadedModule module(QStringLiteral(R207_MODULE_FILE));
    module.DBSync(0, login->handle(), 0);
    ReportInput input;
    input.dataInicial = from;
    QWidget& form = openReportForm(module, {input, 1, pdfPath});
    BenchResponder responder(pdfPath);
    EventGaps gaps;
    std::vector<double> viewGaps, printGaps, escapes;
    int notCancelled = 0;
    for (int run = 0; run < runs; ++run) {
        double viewGap = 0;
        responder.onPreview = [&] { viewGap = gaps.stopSeconds(); };
        gaps.start();
        button(form, "B_Visualiza").click();
        viewGaps.push_back(viewGap);
        responder.onPreview = {};

        gaps.start();
        button(form, "B_Imprime").click();
        printGaps.push_back(gaps.stopSeconds());

        QElapsedTimer sinceEscape;
        QTimer::singleShot(1000, [&] {
            sinceEscape.start();
            pressEscape();
        });
        const int previewsBefore = responder.previews;
        button(form, "B_Visualiza").click();
        escapes.push_back(double(sinceEscape.nsecsElapsed()) / 1e9);
        notCancelled += responder.previews != previewsBefore ? 1 : 0;
    }
    form.close();
    std::printf("%s, R207 form, best of %d (worst in brackets):\n", where, runs);
    std::printf("  longest gap between events, \"&Visualiza\" up to the preview: %.3f s (%.3f s)\n",
                best(viewGaps), *std::max_element(viewGaps.begin(), viewGaps.end()));
    std::printf("  longest gap between events, \"&Imprime\" into a PDF file: %.3f s (%.3f s)  (goal: at most 0.1 s)\n",
                best(printGaps), *std::max_element(printGaps.begin(), printGaps.end()));
    std::printf("  Esc one second into \"&Visualiza\" to the form usable again: %.3f s (%.3f s)  (goal: at most 0.5 s)%s\n",
                best(escapes), *std::max_element(escapes.begin(), escapes.end()),
                notCancelled ? " -- NOT CANCELLED: the preview opened" : "");
}

} // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // Each figure as soon as it is measured: a long run stopped half-way keeps what it measured.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const QStringList args = application.arguments();
    const int runs = std::max(1, bench::option(args, QStringLiteral("runs"), QStringLiteral("5")).toInt());
    const int days = bench::option(args, QStringLiteral("days"), QStringLiteral("365")).toInt();
    const QDate from = QDate::currentDate().addDays(-days);
    try {
        db::embedded::installDriver();
        QTemporaryDir dir;
        const bench::BenchDatabase database = bench::benchDatabase(args, dir);
        std::printf("period %s .. today, company 1\n", qPrintable(from.toString(Qt::ISODate)));
        statementRuns(database, from, runs);
        formRuns("database file", database, from, runs, dir.filePath(QStringLiteral("r207.pdf")));
        if (!bench::option(args, QStringLiteral("pg")).isEmpty() || !qEnvironmentVariableIsEmpty("R207_BENCH_PG")) {
            const bench::DemoPair pair = bench::demoPair(args);
            formRuns("PostgreSQL server", {pair.server, pair.ownerPassword, pair.rolePassword}, from, runs,
                     dir.filePath(QStringLiteral("r207-server.pdf")));
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "responsive_bench: %s\n", error.what());
        return 1;
    }
    return 0;
}
