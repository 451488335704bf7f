// Measures the report engine on a stock-balance-like listing: 11 columns of 6-point text per
// line, a product group with a subtotal, a page header and footer. Prints the times of
// "generate + write PDF" and of a plain QPdfWriter program drawing the same texts at the same
// places (the floor any PDF output pays), and the heap the cached pages hold per detail line.

#include "PlainPdf.h"

#include "report/GraphicElements.h"
#include "report/Report.h"
#include "report/TextElements.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHash>
#include <QTemporaryDir>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The order of the names is the order of the values in every row RowsPipeline builds, so a column
// added, dropped or moved here needs the same change in the push_back below.
const QStringList columns{"CODIGO_PRODUTO", "DESCRICAO", "ID_ITEM",  "LOTE",     "ANVISA",   "DOC",
                          "ORIGEM",         "PRODUCAO",  "RECEBIDO", "EXPEDIDO", "APRODUZIR"};

class RowsPipeline : public report::DataPipeline {
public:
    // Builds every row up front. main constructs the pipeline before it reads the heap or starts a
    // timer, so the cost of making the data stays out of both measurements.
    explicit RowsPipeline(int count) {
        for (int i = 0; i < columns.size(); ++i)
            index_.insert(columns[i], i);
        rows_.reserve(std::size_t(count));
        for (int i = 0; i < count; ++i) {
            // Five rows in a row share a product, which makes the report's group break every five
            // lines: rows 0 to 4 get 1000, row 5 gets 1001.
            const int product = 1000 + i / 5;
            // The last value is RECEBIDO less EXPEDIDO. For i = 14, i % 13 is 1, so the three
            // quantities are 1001.75, 251.5 and 750.25.
            rows_.push_back({qlonglong(product), QString("Produto de teste %1 corte especial").arg(product),
                             qlonglong(500000 + i), QString("L%1").arg(i % 997, 6, 10, QLatin1Char('0')),
                             QString("AN%1").arg(i % 89), QString("GT"), QString("CS-%1").arg(i % 4000),
                             QDateTime(QDate(2024, 1, 1).addDays(i % 300), QTime(0, 0)), 1000.0 + i * 0.125,
                             250.5 + (i % 13), 749.5 + i * 0.125 - (i % 13)});
        }
    }
    // Only the cursor moves back; the rows stay, so one pipeline can be read again for each
    // further generation.
    void first() override { row_ = 0; }
    void next() override { ++row_; }
    // True at once when the pipeline was built with a count of zero.
    bool eof() const override { return row_ >= rows_.size(); }
    // Neither index is checked: the cursor must stand on a row, so eof() has to be false. A field
    // name that is not in columns looks up as 0 and yields the product code.
    QVariant value(const QString& field) const override { return rows_[row_][std::size_t(index_.value(field))]; }
    QString displayText(const QString& field) const override { return value(field).toString(); }

private:
    QHash<QString, int> index_;
    std::vector<std::vector<QVariant>> rows_;
    std::size_t row_ = 0;
};

// One entry places a column in three bands: its caption in the page header, its text in the detail
// line and, if right-aligned, its subtotal in the group footer.
struct Column {
    const char* field;
    double left;
    double width;
    const char* format;
    report::TextAlign align;
};

// Right alignment also marks a column as a quantity to total, so a text column set to Right would
// gain a subtotal.
const Column detailColumns[] = {
    {"CODIGO_PRODUTO", 0.5, 12.7, "", report::TextAlign::Left},
    {"DESCRICAO", 14.3, 51.6, "", report::TextAlign::Left},
    {"ID_ITEM", 67.9, 11.4, "", report::TextAlign::Left},
    {"LOTE", 80.6, 19.7, "", report::TextAlign::Left},
    {"ANVISA", 101.4, 14.9, "", report::TextAlign::Left},
    {"DOC", 117.8, 7.5, "", report::TextAlign::Left},
    {"ORIGEM", 126.7, 13.9, "", report::TextAlign::Left},
    {"PRODUCAO", 141.9, 11.4, "DD/MM/YYYY", report::TextAlign::Left},
    {"RECEBIDO", 154.2, 13.6, "#,##0.000", report::TextAlign::Right},
    {"EXPEDIDO", 169.3, 11.7, "#,##0.000", report::TextAlign::Right},
    {"APRODUZIR", 182.6, 14.3, "#,##0.000", report::TextAlign::Right},
};

// Adds elements to the bands it is given, so it is called once for each fresh report. Vertical
// positions count from the top of the band, not of the page.
void buildReport(report::Report& report) {
    report.pageSetup().paperMm = QSizeF(210.079, 297.127);
    report::Band& header = report.pageHeader();
    header.setHeight(49.213);
    auto* title = header.add<report::Label>(QRectF(103.7, 8.5, 93.4, 7), "Rastreabilidade - Saldo de Estoque");
    title->font().pointSize = 16;
    title->font().bold = true;
    header.add<report::Line>(QRectF(0, 15.3, 197.4, 0));
    header.add<report::Shape>(QRectF(66.8, 42.0, 102.5, 6.9));
    for (const Column& column : detailColumns) {
        auto* caption = header.add<report::Label>(QRectF(column.left, 46.0, column.width, 3), column.field);
        caption->font().pointSize = 7;
        caption->font().bold = true;
        caption->setAlignment(column.align);
    }
    report::Band& detail = report.detail();
    // The band is exactly as high as its texts, so lines follow without a gap; five lines and
    // their group footer take 5 x 3.175 + 4.233 = 20.108.
    detail.setHeight(3.175);
    for (const Column& column : detailColumns) {
        auto* text = detail.add<report::DBText>(QRectF(column.left, 0, column.width, 3.175), column.field);
        text->font().pointSize = 6;
        text->setDisplayFormat(column.format);
        text->setAlignment(column.align);
    }
    report::Group& product = report.addGroup("CODIGO_PRODUTO");
    product.footer().setHeight(4.233);
    product.footer().add<report::Line>(QRectF(133.4, 0, 63.9, 0));
    for (const Column& column : detailColumns) {
        if (column.align != report::TextAlign::Right)
            continue;
        // Passing the group ties the calculation to one product: the RECEBIDO values of product
        // 1000, rows 0 to 4, add up to 5001.25.
        auto* sum =
            product.footer().add<report::DBCalc>(QRectF(column.left, 0.5, column.width, 3.5), column.field, &product);
        sum->font().pointSize = 7;
        sum->font().bold = true;
        sum->setDisplayFormat(column.format);
        sum->setAlignment(report::TextAlign::Right);
    }
    report::Band& footer = report.pageFooter();
    footer.setHeight(4.763);
    footer.add<report::Line>(QRectF(0, 0, 197.4, 0));
    footer.add<report::SystemVariable>(QRectF(129.9, 0.5, 26.5, 4), report::SystemVariable::Kind::PrintDateTime);
    footer.add<report::SystemVariable>(QRectF(195.0, 0.5, 1.9, 4), report::SystemVariable::Kind::PageNo);
}

// The same strings at the same places, drawn by QPdfWriter with nothing in between.
double baselineSeconds(const std::vector<baseline::PlainPage>& pages, const QString& path) {
    // The texts arrive already laid out, so the timing covers drawing and writing the PDF but no
    // report work.
    QElapsedTimer timer;
    timer.start();
    baseline::writePlainPdf(pages, path);
    return timer.nsecsElapsed() / 1e9;
}

// A figure for the whole process, so only the difference between two readings says anything about
// the pages.
std::size_t heapInUse() {
    return mallinfo2().uordblks;
}

} // namespace

int main(int argc, char** argv) {
    // Has to come before the application object, which picks its platform plugin when constructed.
    // A value already set by the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;

    std::printf("Memory of the cached pages\n%10s %8s %14s %14s\n", "lines", "pages", "heap bytes", "bytes/line");
    {
        // Qt's font caches are filled once per process; they are not page memory.
        RowsPipeline warmPipeline(200);
        report::Report warm;
        // Uses the same layout as the measured reports, so the same fonts and sizes are loaded
        // before the first heap reading.
        buildReport(warm);
        warm.setPipeline(&warmPipeline);
        warm.generate();
    }
    for (int lines : {5000, 10000, 20000}) {
        RowsPipeline pipeline(lines);
        report::Report report;
        buildReport(report);
        report.setPipeline(&pipeline);
        // Read after the rows and the layout exist, so the difference holds just what generate()
        // leaves allocated.
        const std::size_t before = heapInUse();
        report.generate();
        // Signed, so that a heap that shrank shows as a negative number instead of wrapping round.
        const long long retained = (long long)heapInUse() - (long long)before;
        std::size_t counted = 0;
        for (const report::Page& page : report.pages())
            counted += page.memoryBytes();
        std::printf("%10d %8d %14lld %14.1f   (pages' own count: %.1f bytes/line)\n", lines, report.pageCount(),
                    retained, double(retained) / lines, double(counted) / lines);
    }

    const int lines = 20000;
    RowsPipeline pipeline(lines);
    report::Report report;
    buildReport(report);
    report.setPipeline(&pipeline);
    report.setDeviceType("PDFFile");
    report.setShowPrintDialog(false);
    report.setTextFileName(dir.filePath("engine.pdf"));

    // Fills the pages whose texts the baseline draws; it must run before plainTexts() and stays
    // outside the timed rounds.
    report.generate();
    const std::vector<baseline::PlainPage> plain = baseline::plainTexts(report.pages());

    std::vector<double> engine, plainPdf, generation;
    // The three measurements take turns within each round, so a slow spell of the machine does not
    // fall on one of them alone.
    for (int round = 0; round < 3; ++round) {
        QElapsedTimer timer;
        timer.start();
        report.print();
        engine.push_back(timer.nsecsElapsed() / 1e9);
        plainPdf.push_back(baselineSeconds(plain, dir.filePath("baseline.pdf")));
        timer.restart();
        report.generate();
        generation.push_back(timer.nsecsElapsed() / 1e9);
    }
    // The fastest round counts, since other load on the machine can only add time.
    const double bestEngine = *std::min_element(engine.begin(), engine.end());
    const double bestBaseline = *std::min_element(plainPdf.begin(), plainPdf.end());
    std::printf("\n%d lines, %d pages (best of 3)\n", lines, report.pageCount());
    std::printf("  engine, generate + write PDF: %.3f s (generation alone %.3f s)\n", bestEngine,
                *std::min_element(generation.begin(), generation.end()));
    std::printf("  QPdfWriter, same texts only:  %.3f s\n", bestBaseline);
    std::printf("  ratio: %.2fx (goal: at most 1.50x)\n", bestEngine / bestBaseline);
    return 0;
}
