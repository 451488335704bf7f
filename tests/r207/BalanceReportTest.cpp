// The R207 layout generated over the balance query of the demo database: the figures against the
// independent computation, the product subtotal and description spacer rules, repeated codes left
// blank, the header and footer, the logo, and the PDF a person receives.

#include "R207Database.h"
#include "ReportReading.h"

#include "reports/r207/BalanceQuery.h"
#include "reports/r207/BalanceReport.h"

#include "data/U_Datamodule_Library.h"
#include "db/DataSource.h"
#include "db/Query.h"
#include "report/PageStore.h"
#include "report/ValueFormat.h"
#include "support/PdfWords.h"
#include "support/SamePage.h"

#include <QTemporaryDir>

#include <poppler-document.h>
#include <poppler-page.h>

#include <gtest/gtest.h>

#include <map>

using hostdb::test::BalanceFilter;
using hostdb::test::BalanceRow;
using r207test::leftMargin;
using r207test::PrintedRow;
namespace column = r207test::column;

namespace {

// The page footer's top, from the top margin.
constexpr double footerTop = 297.127 - 2 * 6.35 - 4.763;

QString weight(double value) {
    return report::formatNumber(value, QStringLiteral("#,##0.000"));
}

class BalanceReportTest : public r207test::R207DatabaseTest {
protected:
    BalanceReportTest() {
        query.setDatabaseName(QStringLiteral("Data_Base"));
        query.sql().setStrings(partedBalanceQueryLines());
        source.setQuery(&query);
        header.empresa = QStringLiteral("( 01) Frigorífico Serra Azul Ltda");
        header.dataInicial = QStringLiteral("01/02/2026");
        header.dataFinal = QStringLiteral("28/02/2026");
        header.dataBase = QStringLiteral("03/03/2026");
        header.produtos = QStringLiteral("<Todos>");
        header.sifs = QStringLiteral("<Todos>");
    }

    // A layout as a freshly created form holds it, with the form's two report handlers.
    std::unique_ptr<BalanceReport> newLayout() {
        auto layout = std::make_unique<BalanceReport>(&source);
        BalanceReport* raw = layout.get();
        raw->RB_Relatorio.setBeforePrint([this, raw] { raw->fillHeader(header); });
        raw->ppGroupFooterBand2->setBeforePrint([this, raw] { raw->showGroupFooters(header.incluirSubtotal); });
        return layout;
    }

    // A fresh layout's report written through the PDF device, as a person receives it, read back
    // with poppler.
    std::unique_ptr<poppler::document> printPdf() {
        const QString path = pdfDir.filePath(QStringLiteral("r207.pdf"));
        auto layout = newLayout();
        layout->RB_Relatorio.setDeviceType(QStringLiteral("PDFFile"));
        layout->RB_Relatorio.setShowPrintDialog(false);
        layout->RB_Relatorio.setTextFileName(path);
        layout->RB_Relatorio.print();
        return std::unique_ptr<poppler::document>(poppler::document::load_from_file(path.toStdString()));
    }

    // Ninety days of receivings: a few pages of lines.
    static BalanceFilter quarter() {
        BalanceFilter filter = month();
        filter.dataInicial = options_.today.addDays(-89);
        return filter;
    }

    std::vector<BalanceRow> open(const BalanceFilter& filter) {
        openBalance(query, filter);
        return expected(filter);
    }

    db::Query query;
    db::DataSource source;
    BalanceReportHeader header;
    QTemporaryDir pdfDir;
};

// Two lines of one product with the given weights, in the balance query's columns.
QStringList twoLines(const double (&first)[3], const double (&second)[3]) {
    QStringList sql;
    for (const double* line : {first, second})
        sql << (sql.isEmpty() ? QString() : QStringLiteral("union all "))
                   + QStringLiteral("select 1015 codigo_produto, 'PICANHA' descricao, %1 id_recepcao_item_rastreado, "
                                    "'L1' lote, 'A1' codigo_anvisa, 'GT' tipo_certificado, '77' certificado_sanitario, "
                                    "to_date('02/02/2026', 'DD/MM/YYYY') data_producao, %2 recebido, %3 expedido, "
                                    "%4 aproduzir from dual")
                         .arg(line == first ? 1 : 2)
                         .arg(line[0], 0, 'f', 3)
                         .arg(line[1], 0, 'f', 3)
                         .arg(line[2], 0, 'f', 3);
    return sql;
}

// Lines per product code, in the report's order.
std::vector<std::pair<qint64, int>> productRuns(const std::vector<BalanceRow>& rows) {
    std::vector<std::pair<qint64, int>> runs;
    for (const BalanceRow& row : rows) {
        if (runs.empty() || runs.back().first != row.codigoProduto)
            runs.emplace_back(row.codigoProduto, 0);
        ++runs.back().second;
    }
    return runs;
}

TEST_F(BalanceReportTest, DetailLinesShowEachItemOnceWithCodeAndDescriptionOnTheProductsFirstLine) {
    const std::vector<BalanceRow> rows = open(quarter());
    auto layout = newLayout();
    layout->RB_Relatorio.generate();
    ASSERT_GT(layout->RB_Relatorio.pageCount(), 1) << "a single page proves nothing about page breaks";

    std::vector<PrintedRow> details;
    for (const PrintedRow& row : r207test::readRows(layout->RB_Relatorio.pages()))
        if (row.kind == PrintedRow::Kind::Detail)
            details.push_back(row);
    ASSERT_EQ(details.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        const BalanceRow& row = rows[i];
        const bool first = i == 0 || rows[i - 1].codigoProduto != row.codigoProduto;
        EXPECT_EQ(details[i].at(column::idRastreado), QString::number(row.idRecepcaoItemRastreado));
        EXPECT_EQ(details[i].at(column::produto), first ? QString::number(row.codigoProduto) : QString());
        EXPECT_EQ(details[i].at(column::descricao).replace(QLatin1Char('\n'), QLatin1Char(' ')),
                  first ? row.descricao : QString());
        EXPECT_EQ(details[i].at(column::recebido), weight(row.recebido));
        EXPECT_EQ(details[i].at(column::expedido), weight(row.expedido));
        EXPECT_EQ(details[i].at(column::saldo), weight(row.aproduzir()));
    }
}

// The subtotal follows a product of two lines or more when the option is on; the description
// spacer prints with the option from the second product break on, since the subtotal band's
// handler that shows it runs after the spacer's place at the first break.
TEST_F(BalanceReportTest, SubtotalsAndSpacersFollowTheOptionAndTheProductsSize) {
    const std::vector<BalanceRow> rows = open(quarter());
    const auto products = productRuns(rows);
    ASSERT_TRUE(std::any_of(products.begin(), products.end(), [](const auto& p) { return p.second == 1; }));
    ASSERT_TRUE(std::any_of(products.begin(), products.end(), [](const auto& p) { return p.second > 2; }));

    // One layout through several runs, as a form that previews and prints again.
    auto layout = newLayout();
    for (const bool option : {false, true, true, false}) {
        SCOPED_TRACE(option ? "with subtotals" : "without subtotals");
        header.incluirSubtotal = option;
        layout->RB_Relatorio.generate();
        const std::vector<PrintedRow> printed = r207test::readRows(layout->RB_Relatorio.pages());

        std::size_t at = 0;
        std::size_t line = 0;
        double total[3] = {0, 0, 0};
        for (std::size_t p = 0; p < products.size(); ++p) {
            SCOPED_TRACE(products[p].first);
            double sums[3] = {0, 0, 0};
            const PrintedRow* last = nullptr;
            for (int k = 0; k < products[p].second; ++k, ++line, ++at) {
                ASSERT_LT(at, printed.size());
                ASSERT_EQ(printed[at].kind, PrintedRow::Kind::Detail);
                const BalanceRow& row = rows[line];
                for (double* s : {sums, total}) {
                    s[0] += row.recebido;
                    s[1] += row.expedido;
                    s[2] += row.aproduzir();
                }
                if (last && last->page == printed[at].page) {
                    EXPECT_NEAR(printed[at].top, last->bottom, r207test::positionTolerance);
                }
                last = &printed[at];
            }
            const bool subtotal = option && products[p].second > 1;
            if (subtotal) {
                ASSERT_EQ(printed.at(at).kind, PrintedRow::Kind::Subtotal);
                EXPECT_EQ(printed[at].at(column::subtotalRecebido), weight(sums[0]));
                EXPECT_EQ(printed[at].at(column::totalExpedido), weight(sums[1]));
                EXPECT_EQ(printed[at].at(column::totalSaldo), weight(sums[2]));
                ++at;
            }
            if (p + 1 == products.size() || printed.at(at).page != last->page)
                continue;
            // Down to the next product's first line: the spacer, the subtotal, the group header.
            const bool spacer = option && p > 0;
            const double gap = (spacer ? 0.794 : 0) + (subtotal ? 4.233 : 0) + 0.265;
            EXPECT_NEAR(printed[at].top - last->bottom, gap, r207test::positionTolerance);
        }
        ASSERT_EQ(at + 1, printed.size());
        ASSERT_EQ(printed[at].kind, PrintedRow::Kind::Total);
        EXPECT_EQ(printed[at].at(column::totalRecebido), weight(total[0]));
        EXPECT_EQ(printed[at].at(column::totalExpedido), weight(total[1]));
        EXPECT_EQ(printed[at].at(column::totalSaldo), weight(total[2]));
    }
}

// The pages handed out one at a time, as the preview keeps them (compressed, read back as it pages),
// are the pages of the whole report: groups, subtotals, a product broken across pages, the totals.
TEST_F(BalanceReportTest, PagesHandedOutOneByOneAreThoseOfTheWholeReport) {
    const std::vector<BalanceRow> rows = open(quarter());
    header.incluirSubtotal = true;
    auto layout = newLayout();
    report::Report& relatorio = layout->RB_Relatorio;
    report::PageStore kept;
    std::vector<report::Page> whole;
    // The header prints the time to the minute: both generations must fall within one.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const QString minute = QTime::currentTime().toString(QStringLiteral("hh:mm"));
        relatorio.generate();
        whole = relatorio.pages();
        kept.clear();
        const auto stream = relatorio.startGeneration();
        while (const std::optional<report::Page> page = stream->next())
            kept.append(*page);
        if (QTime::currentTime().toString(QStringLiteral("hh:mm")) == minute)
            break;
    }
    ASSERT_GT(whole.size(), 2u);
    ASSERT_EQ(kept.count(), int(whole.size()));
    std::vector<report::Page> streamed;
    for (int index = 0; index < kept.count(); ++index) {
        streamed.push_back(kept.at(index));
        EXPECT_TRUE(support::samePage(streamed.back(), whole[std::size_t(index)]));
    }

    // What the comparison covered: subtotals, the totals and a product continued on the next page.
    const std::vector<PrintedRow> printed = r207test::readRows(streamed);
    EXPECT_TRUE(std::any_of(printed.begin(), printed.end(),
                            [](const PrintedRow& row) { return row.kind == PrintedRow::Kind::Subtotal; }));
    EXPECT_EQ(printed.back().kind, PrintedRow::Kind::Total);
    EXPECT_EQ(std::count_if(printed.begin(), printed.end(),
                            [](const PrintedRow& row) { return row.kind == PrintedRow::Kind::Detail; }),
              std::ptrdiff_t(rows.size()));
    bool productAcrossPages = false;
    for (std::size_t page = 1; page < streamed.size(); ++page) {
        const std::vector<PrintedRow> lines = r207test::readRows({streamed[page]});
        // A page opening on a detail line without its product code continues the product before.
        productAcrossPages = productAcrossPages || (!lines.empty() && lines.front().kind == PrintedRow::Kind::Detail &&
                                                    lines.front().at(column::produto).isEmpty());
    }
    EXPECT_TRUE(productAcrossPages);
}

TEST_F(BalanceReportTest, HeaderAndFooterShowTheParametersUserTimeAndPage) {
    open(quarter());
    header.produtos = QStringLiteral("1001, 2002");
    header.tipoDocumento = QStringLiteral("GT");
    header.incluirSubtotal = true;
    auto layout = newLayout();
    layout->RB_Relatorio.generate();
    const auto& pages = layout->RB_Relatorio.pages();
    ASSERT_GT(pages.size(), 1u);

    for (std::size_t page = 0; page < pages.size(); ++page) {
        SCOPED_TRACE(page);
        std::map<QString, QRectF> frame;
        for (const report::TextRun& run : r207test::pageFrameTexts(pages[page]))
            frame.emplace(run.text, run.box);
        const auto expectAt = [&](const QString& text, double left, double top) {
            const auto found = frame.find(text);
            ASSERT_NE(found, frame.end()) << text.toStdString();
            EXPECT_NEAR(found->second.left(), leftMargin + left, r207test::positionTolerance) << text.toStdString();
            EXPECT_NEAR(found->second.top(), leftMargin + top, r207test::positionTolerance) << text.toStdString();
        };
        expectAt(QStringLiteral("Rastreabilidade - Saldo de Estoque"), 103.7, 8.5);
        expectAt(header.empresa, 35.6, 16.9);
        expectAt(QString::fromUtf8("01/02/2026 à 28/02/2026"), 35.7, 20.1);
        expectAt(QStringLiteral("03/03/2026"), 35.6, 23.6);
        expectAt(QStringLiteral("1001, 2002"), 35.6, 26.8);
        expectAt(QStringLiteral("<Todos>"), 35.6, 30.2);
        expectAt(QStringLiteral("GT - <Todos>"), 35.6, 33.9);
        expectAt(QString::fromUtf8("Usuário: SUPERVISOR"), 71.1, footerTop + 0.5);
        EXPECT_TRUE(frame.count(QString::number(page + 1))) << "page number";
        const QString printTime = QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy"));
        EXPECT_TRUE(std::any_of(frame.begin(), frame.end(), [&](const auto& entry) {
            return entry.first.startsWith(printTime) && entry.first.size() == 16;
        })) << "print time as dd/mm/yyyy hh:nn";
    }
    // "Sim" checked, "Não" not.
    std::vector<bool> checks;
    for (const report::DrawCommand& command : pages[0].commands())
        if (command.kind == report::CommandKind::CheckBox)
            checks.push_back(command.flag);
    EXPECT_EQ(checks, (std::vector<bool>{true, false}));
}

TEST_F(BalanceReportTest, LogoIsReadOnceInTheLifeOfTheLayout) {
    open(month());
    const auto imageCount = [](const report::Page& page) {
        return std::count_if(page.commands().begin(), page.commands().end(),
                             [](const report::DrawCommand& c) { return c.kind == report::CommandKind::Image; });
    };
    auto layout = newLayout();
    layout->RB_Relatorio.generate();
    EXPECT_EQ(imageCount(layout->RB_Relatorio.pages().at(0)), 1);

    // The current company now has no logo; the layout keeps the picture it read, a new one has none.
    SetEmpresa(hostdb::kEmpresaSemLogotipo);
    layout->RB_Relatorio.generate();
    EXPECT_EQ(imageCount(layout->RB_Relatorio.pages().at(0)), 1);
    auto fresh = newLayout();
    fresh->RB_Relatorio.generate();
    SetEmpresa(1);
    EXPECT_EQ(imageCount(fresh->RB_Relatorio.pages().at(0)), 0);
}

TEST_F(BalanceReportTest, PdfCarriesTheHeaderLinesSubtotalAndTotal) {
    BalanceFilter filter = month();
    const std::vector<BalanceRow> all = expected(filter);
    const auto products = productRuns(all);
    const auto larger = std::find_if(products.begin(), products.end(), [](const auto& p) { return p.second > 1; });
    ASSERT_NE(larger, products.end());
    filter.produtos = QSet<qint64>{larger->first};
    const std::vector<BalanceRow> rows = open(filter);
    header.produtos = QString::number(larger->first);
    header.incluirSubtotal = true;

    const std::unique_ptr<poppler::document> pdf = printPdf();
    ASSERT_TRUE(pdf);
    ASSERT_EQ(pdf->pages(), 1);
    std::unique_ptr<poppler::page> page(pdf->create_page(0));
    const auto bytes = page->text().to_utf8();
    const QString text = QString::fromUtf8(bytes.data(), int(bytes.size()));
    double recebido = 0;
    for (const BalanceRow& row : rows)
        recebido += row.recebido;
    for (const QString& expectedText :
         {QStringLiteral("Rastreabilidade - Saldo de Estoque"), QStringLiteral("Empresa:"), header.empresa,
          QString::fromUtf8("Documento Origem:"), QStringLiteral("Ordem Recebimento"), QStringLiteral("R207"),
          QString::number(larger->first), rows.front().descricao, QString::number(rows.back().idRecepcaoItemRastreado),
          QStringLiteral("TOTAL"), weight(recebido), QString::fromUtf8("Usuário: SUPERVISOR"),
          QStringLiteral("KORVANE Software"), QStringLiteral("Pag.:")})
        EXPECT_TRUE(text.contains(expectedText)) << expectedText.toStdString();
    // The product's sum prints twice: its subtotal and the grand total.
    EXPECT_EQ(text.count(weight(recebido)), 2);
}

} // namespace

// A plant's year: totals in the millions and hundreds of millions, wider at 7 points than the design
// boxes of the expedited (13.2 mm) and balance (14.3 mm) totals, and past a billion, wider still at
// the smallest size. The PDF a person receives, read back with poppler, shows each total whole,
// right-aligned to its box and level with "TOTAL", inside its box or, at the smallest size, widened
// only into the gap after the previous column.
TEST_F(BalanceReportTest, TotalsInTheMillionsPrintWholeInsideTheirBoxes) {
    struct Year {
        const char* name;
        double first[3];  // received, expedited, balance
        double second[3];
        bool widens; // the expedited total needs more than its box even at the smallest size
    };
    const Year years[] = {
        {"millions", {3000000, 1400000, 1600000}, {3819246.536, 1411238.44, 2408008.096}, false},
        {"hundreds of millions", {400000000, 141000000, 259000000}, {300000000, 141811238.44, 158188761.56}, false},
        {"past a billion", {900000000, 641000000, 259000000}, {800000000, 641811238.44, 158188761.56}, true},
    };
    // Design boxes of the totals, and where the one before each ends, mm from the margin.
    struct Box {
        double left;
        double width;
        double previousRight;
    };
    const Box boxes[] = {{140.2, 23.8, 18.8}, {168.0, 13.2, 140.2 + 23.8}, {182.6, 14.3, 168.0 + 13.2}};
    const double tolerance = 0.1; // poppler's glyph boxes against the layout's widths

    for (const Year& year : years) {
        SCOPED_TRACE(year.name);
        query.close();
        query.sql().setStrings(twoLines(year.first, year.second));
        query.open();
        const std::unique_ptr<poppler::document> pdf = printPdf();
        ASSERT_TRUE(pdf);
        ASSERT_EQ(pdf->pages(), 1);
        const QRectF label = support::pdfWordBox(*pdf, 0, QStringLiteral("TOTAL"));
        ASSERT_FALSE(label.isEmpty());
        for (int column = 0; column < 3; ++column) {
            const QString total = weight(year.first[column] + year.second[column]);
            SCOPED_TRACE(total.toStdString());
            const QRectF printed = support::pdfWordBox(*pdf, 0, total);
            ASSERT_FALSE(printed.isEmpty()) << "not printed whole";
            const Box& box = boxes[column];
            const bool widened = year.widens && column == 1;
            EXPECT_NEAR(printed.right(), leftMargin + box.left + box.width, tolerance);
            EXPECT_GE(printed.left(), leftMargin + (widened ? box.previousRight : box.left) - tolerance);
            if (widened) {
                EXPECT_LT(printed.left(), leftMargin + box.left) << "took the free space before its box";
            }
            EXPECT_NEAR(printed.bottom(), label.bottom(), 0.3) << "on the TOTAL line";
        }
    }
}
