// Measures printing on a CUPS queue: the engine's printer device, which hands each page to the spooler
// as it is laid out and lets it go, against the way Qt's own printer sends a job (every page drawn
// into a temporary PDF by QPdfWriter, the file handed to the spooler at the end: cupsPrintFile), on
// the same texts. Prints the time until the spooler has each whole job, and the heap the engine's
// print holds at its first page, a quarter in and at its last page, for growing reports.
//
//     CUPS_SERVER=$(scripts/cups-scheduler.sh start /tmp/r207-cups) build/bin/print_spool_bench [--queue R207]

#include "PlainPdf.h"

#include "report/GraphicElements.h"
#include "report/Report.h"
#include "report/TextElements.h"
#include "ui/ActionProgress.h"
#include "ui/MessageHub.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPrinter>
#include <QTemporaryDir>

#include <cups/cups.h>
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

class RowsPipeline : public report::DataPipeline {
public:
    explicit RowsPipeline(int count) : count_(count) {}
    void first() override { row_ = 0; }
    void next() override { ++row_; }
    bool eof() const override { return row_ >= count_; }
    QVariant value(const QString& field) const override {
        if (field == QLatin1String("CODIGO"))
            return 1000 + row_ / 7;
        if (field == QLatin1String("LOTE"))
            return QStringLiteral("L%1").arg(row_ % 997, 6, 10, QLatin1Char('0'));
        return 1000.0 + row_ * 0.125;
    }
    QString displayText(const QString& field) const override { return value(field).toString(); }

private:
    int count_;
    int row_ = 0;
};

void buildReport(report::Report& report) {
    report.pageHeader().setHeight(20);
    report.pageHeader().add<report::Label>(QRectF(0, 5, 120, 8), "Rastreabilidade - Saldo de Estoque");
    report.detail().setHeight(5);
    report.detail().add<report::DBText>(QRectF(2, 0, 30, 5), "CODIGO");
    report.detail().add<report::DBText>(QRectF(40, 0, 40, 5), "LOTE");
    auto* quantity = report.detail().add<report::DBText>(QRectF(150, 0, 40, 5), "QUANTIDADE");
    quantity->setDisplayFormat("#,##0.000");
    quantity->setAlignment(report::TextAlign::Right);
    report.pageFooter().setHeight(10);
    report.pageFooter().add<report::Line>(QRectF(0, 0, 190, 0));
    report.pageFooter().add<report::SystemVariable>(QRectF(180, 1, 10, 5), report::SystemVariable::Kind::PageNo);
}

// Answers nothing (the print shows no dialog) and samples the heap as the pages go out.
class HeapSampler : public ui::ModalResponder {
public:
    HeapSampler() { ui::setModalResponder(this); }
    ~HeapSampler() override { ui::setModalResponder(nullptr); }
    ui::ModalResult answer(const ui::Message&) override { return ui::ModalResult::Ok; }
    int runModal(QDialog&) override { return 0; }
    void beep() override {}
    void busyShown(QDialog&) override {}
    void busyProgress(const QString&, qint64 done, qint64 total) override {
        if (done == 1 || done == total / 4 || done == total)
            samples.push_back(mallinfo2().uordblks);
    }
    std::vector<std::size_t> samples;
};

double seconds(const QElapsedTimer& timer) {
    return timer.nsecsElapsed() / 1e9;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString queue =
        argc == 3 && std::strcmp(argv[1], "--queue") == 0 ? QString::fromUtf8(argv[2]) : QStringLiteral("R207");
    if (qEnvironmentVariableIsEmpty("CUPS_SERVER")) {
        std::fprintf(stderr, "usage: CUPS_SERVER=SOCKET %s [--queue NAME]  (scripts/cups-scheduler.sh start DIR)\n",
                     argv[0]);
        return 2;
    }
    QTemporaryDir dir;
    std::printf("%8s %6s %12s %12s %7s %14s %14s %14s\n", "lines", "pages", "engine s", "baseline s", "ratio",
                "heap page 1", "heap 1/4", "heap last");
    for (int lines : {2000, 10000, 40000}) {
        RowsPipeline pipeline(lines);
        report::Report report;
        buildReport(report);
        report.setPipeline(&pipeline);
        report.generate();
        const int pages = report.pageCount();
        const std::vector<baseline::PlainPage> plain = baseline::plainTexts(report.pages());

        report.setDeviceType(QStringLiteral("Printer"));
        report.setShowPrintDialog(false);
        report.printer().setPrinterName(queue);
        HeapSampler sampler;
        double engine = 0;
        {
            ui::ActionProgress action(nullptr, {"Relatorio", "Imprimindo...", "Cancelar"});
            QElapsedTimer timer;
            timer.start();
            report.print(pages);
            engine = seconds(timer);
        }

        QElapsedTimer timer;
        timer.start();
        const QString path = dir.filePath(QStringLiteral("baseline.pdf"));
        baseline::writePlainPdf(plain, path);
        if (cupsPrintFile(queue.toUtf8().constData(), path.toUtf8().constData(), "Report", 0, nullptr) == 0) {
            std::fprintf(stderr, "the baseline's job was refused: %s\n", cupsLastErrorString());
            return 1;
        }
        const double plainSeconds = seconds(timer);

        const auto sample = [&](std::size_t i) {
            return i < sampler.samples.size() ? (long long)sampler.samples[i] : -1LL;
        };
        std::printf("%8d %6d %12.3f %12.3f %6.2fx %14lld %14lld %14lld\n", lines, pages, engine, plainSeconds,
                    engine / plainSeconds, sample(0), sample(1), sample(2));
    }
    return 0;
}
