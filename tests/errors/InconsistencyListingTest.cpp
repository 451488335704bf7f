// The inconsistency listing: its grid with the footer total, its header texts, and its report laid
// out into pages and printed through the engine's print dialog.

#include "ErrorsFixture.h"

#include "errors/U_ProcessarContabilizacaoInconsistencia.h"

#include "data/RotinasBanco.h"

#include "db/FormatSettings.h"
#include "report/Report.h"
#include "ui/FlatButton.h"

#include <QHeaderView>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QTableView>
#include <QTemporaryDir>

#include <poppler-document.h>
#include <poppler-page.h>

#include <memory>

namespace {

// Font metrics differ a little between faces and versions; positions are checked to this.
constexpr double tolerance = 0.3;
// Positions are in millimetres, as is the paper size of 210.079 by 296.863; the expected places
// below are offsets from this corner.
constexpr double left = 6.35;
constexpr double top = 6.35;
// Where the first row starts on each page: 6.35 + 38.1 = 44.45.
constexpr double bodyTop = top + 38.1;
// 296.863 less 19.05 and 5.027 gives 272.786. The footer's rule lies here, and description lines
// must end above it.
constexpr double footerTop = 296.863 - 19.05 - 5.027;

// Builds 36 numbered paragraphs with an empty one after each third, 48 entries in all. The last
// entry is empty too, so the text ends with a line break.
QString longDescription() {
    QStringList paragraphs;
    // Taller than a page, within the column's 4000 characters; each paragraph takes two lines.
    for (int i = 1; i <= 36; ++i) {
        paragraphs
            << QStringLiteral("Parágrafo %1: conta contábil sem centro de custo para o lançamento do documento").arg(i);
        // Empty lines stay in the printed description.
        if (i % 3 == 0)
            paragraphs << QString();
    }
    return paragraphs.join('\n');
}

using Listing = std::unique_ptr<TF_ProcessarContabilizacaoInconsistencia>;

// The form reads its rows and header texts while it is constructed, so rows, company and format
// settings must be in place before this call.
Listing createListing() {
    return std::make_unique<TF_ProcessarContabilizacaoInconsistencia>();
}

// A text and where it must stand on the page. Numbers are placed by their right edge, since the
// left one moves with the width of the digits.
struct Expected {
    QString text;
    double edge; // left edge, or right edge of the box for right-aligned texts
    double top;
    bool right = false;
};

// True when some run on the page has exactly this text at this place. The same text elsewhere does
// no harm: "1" is both a company and a page number.
bool hasRun(const report::Page& page, const Expected& e) {
    for (const report::TextRun& run : page.textRuns()) {
        const double edge = e.right ? run.box.right() : run.box.left();
        if (run.text == e.text && std::abs(edge - e.edge) < tolerance && std::abs(run.box.top() - e.top) < tolerance)
            return true;
    }
    return false;
}

// The lines of the description: texts at its column below the header, in page order.
std::vector<std::pair<int, report::TextRun>> memoLines(const std::vector<report::Page>& pages) {
    // The column starts at 6.35 + 107.95 = 114.3. Its title "Descrição" has the same left edge, so
    // the lower limit at bodyTop is what keeps the title out. Empty lines of a description yield
    // no entry here, which the spacing check at the end of the layout test relies on.
    std::vector<std::pair<int, report::TextRun>> lines;
    for (std::size_t page = 0; page < pages.size(); ++page)
        for (const report::TextRun& run : pages[page].textRuns())
            if (std::abs(run.box.left() - (left + 107.95)) < tolerance && run.box.top() >= bodyTop - tolerance &&
                run.box.top() < footerTop)
                lines.push_back({int(page), run});
    return lines;
}

// Records rows out of order and checks titles, widths, sorting, cut descriptions and the total
// below the grid.
TEST_F(ErrorsTest, GridShowsItsColumnsInOrderWithTheGroupedTotal) {
    // The separator is a setting shared by the whole program. It is changed just while the form is
    // created, which is enough because the footer text is composed then.
    const QChar thousands = db::formatSettings().thousandSeparator;
    db::formatSettings().thousandSeparator = QLatin1Char('.');
    // 998 rows and the three below make 1001, enough for the total to need a thousands separator.
    // These rows have the latest date but are recorded first, so the listing cannot pass by
    // keeping the order of insertion.
    std::vector<Inconsistency> rows(998, {1, QDate(2026, 4, 1), 0, "LOTE", "9", "Sem conta."});
    // Longer than the 250 characters the grid shows, and recorded before the "CT" row of the same
    // date, which must overtake it.
    rows.push_back({1, QDate(2026, 3, 2), 1, "NF", "12", QString(300, QLatin1Char('x'))});
    rows.push_back({1, QDate(2026, 3, 2), 2, "CT", "13", "Conta inativa."});
    rows.push_back({2, QDate(2026, 3, 1), 3, "ZZ", "14", "Sem histórico."});
    recordInconsistencies(rows);

    const Listing form = createListing();
    db::formatSettings().thousandSeparator = thousands;
    form->show();
    EXPECT_EQ(form->windowTitle(), "Inconsistências Contábeis");
    EXPECT_EQ(form->size(), QSize(885, 560));
    EXPECT_EQ(form->B_Imprime->text(), "&Imprime");
    EXPECT_EQ(form->B_Imprime->toolTip(), "Imprimir o relatório");

    QTableView& grid = *form->cxGrid1DBTableView1;
    const QAbstractItemModel& model = *grid.model();
    const QStringList titles{"Empresa", "Data", "Chave", "Espécie", "Documento", "Descrição"};
    ASSERT_EQ(model.columnCount(), titles.size());
    // Five widths for six columns: the last one stretches to fill the grid, so its width depends
    // on the window.
    const int widths[] = {76, 74, 69, 126, 146};
    for (int column = 0; column < titles.size(); ++column) {
        EXPECT_EQ(model.headerData(column, Qt::Horizontal).toString(), titles[column]);
        EXPECT_EQ(model.headerData(column, Qt::Horizontal, Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
        if (column < 5) {
            EXPECT_EQ(grid.columnWidth(column), widths[column]);
        }
    }
    EXPECT_TRUE(grid.horizontalHeader()->stretchLastSection());

    // Ordered by date, then kind; the grid shows the first 250 characters of a description.
    ASSERT_EQ(model.rowCount(), 1001);
    const auto cell = [&](int row, int column) { return model.index(row, column).data().toString(); };
    // Recorded last and listed first, because 1 March is the earliest date.
    EXPECT_EQ(QStringList({cell(0, 0), cell(0, 1), cell(0, 2), cell(0, 3), cell(0, 4), cell(0, 5)}),
              QStringList({"2", "01/03/2026", "3", "ZZ", "14", "Sem histórico."}));
    // On 2 March "CT" precedes "NF"; the April rows follow.
    EXPECT_EQ(QStringList({cell(1, 3), cell(2, 3), cell(3, 3)}), QStringList({"CT", "NF", "LOTE"}));
    EXPECT_EQ(cell(2, 5), QString(250, QLatin1Char('x')));

    EXPECT_EQ(form->cxGrid1Footer->text(), "Total:1.001");
    // The footer label must lie exactly under the first column. Header positions are relative to
    // the viewport, so the grid's frame is added; the height is 0 because just the horizontal
    // extent is compared.
    const QRect column0(grid.horizontalHeader()->sectionViewportPosition(0) + grid.frameWidth(), 0, grid.columnWidth(0),
                        0);
    EXPECT_EQ(form->cxGrid1Footer->geometry().left(), column0.left());
    EXPECT_EQ(form->cxGrid1Footer->width(), column0.width());
}

TEST_F(ErrorsTest, HeaderNamesTheCurrentCompanyAndTodaysServerDate) {
    const QString today = RetornaDataHoraServidor().date().toString("dd/MM/yyyy");
    // Company 2 has a name whose plain letters come in capitals while the accented ones stay
    // small. Zero and a negative number both stand for no single company.
    const std::pair<int, QString> cases[] = {
        {2, QString::fromUtf8("AçOUGUE SãO JOãO")}, {0, "<Todas>"}, {-1, "<Todas>"}};
    for (const auto& [empresa, name] : cases) {
        fakeCompany(empresa);
        const Listing form = createListing();
        EXPECT_EQ(form->sEmpresaContabil, name) << empresa;
        // The period starts and ends on the same day when the form opens.
        EXPECT_EQ(form->sPeriodoContabil, today + " a " + today);
    }
}

// Prepares a listing of two rows, a short description and one that runs over the page end, for the
// report tests.
class ListingReport : public ErrorsTest {
protected:
    // The base comes first, because recording needs its connection, and the form last, because it
    // reads the rows on creation.
    void SetUp() override {
        ErrorsTest::SetUp();
        recordInconsistencies({{1, QDate(2026, 3, 1), 7, "NF", "123", "Curta."},
                               {1, QDate(2026, 3, 2), 8, "CT", "456", longDescription()}});
        form = createListing();
    }
    // Declared in the derived class, so it is destroyed before the connection held by the base.
    Listing form;
};

// Lays the report out without printing and checks positions, rules, wrapping and the continuation
// of the long description.
TEST_F(ListingReport, PlacesEveryElementAndContinuesADescriptionOnTheNextPage) {
    form->Relatorio->generate();
    const std::vector<report::Page>& pages = form->Relatorio->pages();
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].paperSize(), QSizeF(210.079, 296.863));

    const QString today = QDate::currentDate().toString("dd/MM/yyyy");
    // Top of the second row, 3.704 below the first: 44.45 + 3.704 = 48.154.
    const double rowB = bodyTop + 3.704;
    const double footer = footerTop + 0.529;
    // Header, column titles and footer must be repeated on both pages. A right-aligned text gives
    // its edge as a sum: for the title 6.35 + 99.748 + 97.102 = 203.2.
    const Expected everyPage[] = {
        {"Relação Inconsistências Contabilização", left + 99.748 + 97.102, top + 11.377, true},
        {"Empresa:", left + 0.794, top + 20.638},
        {"FRIGORíFICO BOA VISTA LTDA", left + 15.61, top + 20.638},
        {"Período:", left + 2.117, top + 25.4},
        {today + " a " + today, left + 15.61, top + 25.4},
        {"Empresa", left + 0.794, top + 33.338},
        {"Data", left + 13.229, top + 33.338},
        {"Chave", left + 40.217, top + 33.338},
        {"Espécie", left + 49.477, top + 33.338},
        {"Documento", left + 86.519, top + 33.338},
        {"Descrição", left + 107.95, top + 33.338},
        {"Orvex - Sistemas Corporativos - RB", left, footer},
        {"Emissão:", left + 138.377, footer},
        {today, left + 153.723, footer},
        {"Pag.:", left + 178.859, footer},
    };
    // The two rows start on the first page, the long one right below the short one. The final
    // entry is the page number, whose text differs between the pages and so is kept apart from the
    // list above.
    const Expected firstPageRows[] = {
        {"1", left + 0.529 + 11.113, bodyTop, true},
        {"01/03/2026", left + 13.229, bodyTop},
        {"7", left + 30.956 + 17.463, bodyTop, true},
        {"NF", left + 49.213, bodyTop},
        {"123", left + 86.519, bodyTop},
        {"Curta.", left + 107.95, bodyTop},
        {"02/03/2026", left + 13.229, rowB},
        {"8", left + 30.956 + 17.463, rowB, true},
        {"CT", left + 49.213, rowB},
        {"456", left + 86.519, rowB},
        {"1", left + 0.265 + 202.142, footer, true},
    };
    for (int page = 0; page < 2; ++page)
        for (const Expected& e : everyPage)
            EXPECT_TRUE(hasRun(pages[std::size_t(page)], e)) << page << ": " << e.text.toStdString();
    for (const Expected& e : firstPageRows)
        EXPECT_TRUE(hasRun(pages[0], e)) << e.text.toStdString();
    EXPECT_TRUE(hasRun(pages[1], {"2", left + 0.265 + 202.142, footer, true}));

    std::vector<double> rules;
    for (const report::DrawCommand& command : pages[0].commands())
        if (command.kind == report::CommandKind::Line)
            rules.push_back(command.y);
    EXPECT_EQ(rules.size(), 4u);
    // Rules do not depend on fonts, so they are held to 0.01 rather than to the tolerance for
    // texts. With the count of four, no further rule can be on the page.
    for (const double y : {top + 18.256, top + 32.808, top + 37.306, footerTop})
        EXPECT_TRUE(std::any_of(rules.begin(), rules.end(), [y](double r) { return std::abs(r - y) < 0.01; })) << y;

    // The whole description, word for word, wrapped inside its column and carried over the page end.
    const auto lines = memoLines(pages);
    QStringList words;
    for (const auto& [page, run] : lines) {
        // The width measured for the text, not its box, must fit the column; 0.01 allows for
        // rounding.
        EXPECT_LE(run.textWidth, 85.461 + 0.01) << run.text.toStdString();
        words << run.text.split(' ', Qt::SkipEmptyParts);
    }
    // takeFirst needs a non-empty list, so the test stops here if no description was found.
    ASSERT_FALSE(words.isEmpty());
    EXPECT_EQ(words.takeFirst(), "Curta.");
    // Splitting both sides at white space hides where lines were wrapped, but a word lost, doubled
    // or moved at the page break would still show.
    EXPECT_EQ(words, longDescription().split(QRegularExpression("\\s+"), Qt::SkipEmptyParts));
    // Stops the test unless the description reaches the second page, so the search below is sure
    // to find a line to dereference.
    ASSERT_EQ(lines.back().first, 1);
    const auto firstOnPage2 = std::find_if(lines.begin(), lines.end(), [](const auto& l) { return l.first == 1; });
    // The continuation starts where a first row would, below the repeated header.
    EXPECT_NEAR(firstOnPage2->second.box.top(), bodyTop, tolerance);
    EXPECT_LE(std::prev(firstOnPage2)->second.box.bottom(), footerTop + tolerance);

    // An empty line after the third paragraph: the fourth starts two lines further down.
    const auto startOf = [&](const QString& prefix) {
        return std::find_if(lines.begin(), lines.end(),
                            [&](const auto& l) { return l.second.text.startsWith(prefix); });
    };
    // The colon matters: without it the prefix would also fit paragraphs 30 to 36.
    const auto third = startOf("Parágrafo 3:");
    const auto fourth = startOf("Parágrafo 4:");
    // A paragraph fills two lines, so the entry after its start is its own second line, and the
    // difference is the height of one line.
    const double spacing = std::next(third)->second.box.top() - third->second.box.top();
    // The entry before the fourth paragraph is the last line of the third, as the empty line
    // between them printed no text.
    EXPECT_NEAR(fourth->second.box.top() - std::prev(fourth)->second.box.top(), 2 * spacing, 0.01);
}

// Clicks the print button, answers the print dialog with a PDF file as target, and reads that file
// back.
TEST_F(ListingReport, PrintsThroughTheEnginesPrintDialog) {
    QTemporaryDir folder;
    const QString path = folder.filePath("listagem.pdf");
    bool offersFile = false;
    responder.onNextDialog([&](QDialog& window) {
        auto* print = qobject_cast<QPrintDialog*>(&window);
        ASSERT_NE(print, nullptr);
        // Noted while the dialog is open and checked after the click has returned.
        offersFile = print->testOption(QAbstractPrintDialog::PrintToFile);
        // "Print to file" chosen in the dialog, whatever printers the machine has: OK would otherwise
        // take the default printer the dialog preselects.
        print->printer()->setOutputFormat(QPrinter::PdfFormat);
        print->printer()->setOutputFileName(path);
        // Hiding a modal QDialog ends its exec, which then returns the result set here.
        window.setResult(QDialog::Accepted);
        window.hide();
    });
    form->B_Imprime->click();
    EXPECT_TRUE(offersFile);
    EXPECT_EQ(form->Relatorio->printer().docName(), "Report");

    const std::unique_ptr<poppler::document> pdf(poppler::document::load_from_file(path.toStdString()));
    ASSERT_TRUE(pdf);
    // Both pages are created from the document below, so the test stops unless they exist.
    ASSERT_EQ(pdf->pages(), 2);
    const auto text = [&](int page) {
        const std::unique_ptr<poppler::page> p(pdf->create_page(page));
        const auto bytes = p->text().to_utf8();
        // The bytes from poppler carry no terminating zero, so the length has to be passed along.
        return QString::fromUtf8(bytes.data(), int(bytes.size()));
    };
    for (const char* expected : {"Relação Inconsistências Contabilização", "Período:", "Curta.", "Parágrafo 1:"})
        EXPECT_TRUE(text(0).contains(QString::fromUtf8(expected))) << expected;
    // The last paragraph lies on the second page, while the short row must not be repeated there.
    EXPECT_TRUE(text(1).contains("Parágrafo 36:"));
    EXPECT_FALSE(text(1).contains("Curta."));
}

} // namespace
