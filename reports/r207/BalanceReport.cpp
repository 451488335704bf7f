/*
 * Builds the bands of a stock balance report in code and adapts them to each run. The constructor
 * sets up the page, ties the report to the pipeline over the given data source, runs the five
 * builders and then widens the fixed captions. The builders store pointers to the bands and labels
 * that fillHeader and showGroupFooters change later. One table of columns drives both the titles
 * in the page header and the values in the detail line. The progress box is told when this report
 * starts generating and each time its page header is laid out. Positions and sizes are
 * millimetres.
 */
#include "reports/r207/BalanceReport.h"

#include "data/RotinasBanco.h"
#include "db/DataSource.h"
#include "db/Query.h"
#include "report/TextMeasurer.h"

#include <QDir>
#include <QPrinter>
#include <QStandardPaths>

#include <algorithm>
#include <tuple>

namespace {

using report::TextAlign;

// The paper width less both side margins set in the constructor, 210.079 - 2 * 6.35 = 197.379,
// rounded. A change of paper or margins has to be carried over here, or the full-width rules no
// longer match the page.
constexpr double pageWidth = 197.4;
const QString todos = QStringLiteral("<Todos>");

report::ReportFont arial(double pointSize, bool bold = false, bool italic = false) {
    report::ReportFont font;
    font.family = QStringLiteral("Arial");
    font.pointSize = pointSize;
    font.bold = bold;
    font.italic = italic;
    return font;
}

// One line of text in the font's size: 1.2 times its point size, in millimetres.
double lineHeight(const report::ReportFont& font) {
    // A point is 1/72 inch and an inch 25.4 mm, so 7 points give 7 * 1.2 * 25.4 / 72 = 2.96 mm and
    // 6 points give 2.54 mm.
    return font.pointSize * 1.2 * 25.4 / 72.0;
}

// The height comes from the font, so callers choose only the place and the width; top plus
// lineHeight has to stay within the band's height.
QRectF textBox(double left, double top, double width, const report::ReportFont& font) {
    return QRectF(left, top, width, lineHeight(font));
}

// The band holds the label; the returned pointer is only for those who set its caption or options
// afterwards and must not be deleted.
report::Label* addLabel(report::Band& band, double left, double top, double width, const QString& caption,
                        const report::ReportFont& font, TextAlign align = TextAlign::Left) {
    auto* label = band.add<report::Label>(textBox(left, top, width, font), caption);
    label->setFont(font);
    label->setAlignment(align);
    return label;
}

// A box of no height makes the line horizontal; without left and width it spans the printable
// page.
void addRule(report::Band& band, double top, double left = 0, double width = pageWidth) {
    band.add<report::Line>(QRectF(left, top, width, 0));
}

// T is the element class, built from a box and a field name. The result keeps its own type, so
// buildDetail can hold either of its two classes as a DataElement.
template <class T>
T* addField(report::Band& band, double left, double top, double width, const QString& field,
            const report::ReportFont& font, TextAlign align, const QString& format = QString()) {
    auto* element = band.add<T>(textBox(left, top, width, font), field);
    element->setFont(font);
    element->setAlignment(align);
    element->setDisplayFormat(format);
    return element;
}

// Column stores its formats as plain C strings, so the weight rows of the table repeat this
// pattern. Change them together, or details and totals print differently.
const QString weightFormat = QStringLiteral("#,##0.000");

// Decides which element class buildDetail creates for a column: DBText or DBMemo.
enum class Kind { Text, Memo };

// Titles are read as UTF-8 and may carry accents; field and format are read as Latin-1 and should
// stay plain ASCII. Left and width serve the title and the value alike, so moving a column here
// moves both.
struct Column {
    const char* title;
    const char* field;
    double left;
    double width;
    TextAlign align;
    const char* format;
    Kind kind;
    bool suppressRepeats; // a product's code and description print on its first line only
};

// Titles and detail values share their columns.
const Column columns[] = {
    {"Produto", "CODIGO_PRODUTO", 0.5, 12.7, TextAlign::Left, "", Kind::Text, true},
    {"Descrição", "DESCRICAO", 14.3, 51.6, TextAlign::Left, "", Kind::Memo, true},
    {"Id. Rastr.", "ID_RECEPCAO_ITEM_RASTREADO", 67.9, 11.4, TextAlign::Left, "", Kind::Text, false},
    {"Lote", "LOTE", 80.6, 19.7, TextAlign::Left, "", Kind::Text, false},
    {"ANVISA", "CODIGO_ANVISA", 101.4, 14.9, TextAlign::Left, "", Kind::Text, false},
    {"Doc.", "TIPO_CERTIFICADO", 117.8, 7.5, TextAlign::Left, "", Kind::Text, false},
    {"Origem", "CERTIFICADO_SANITARIO", 126.7, 13.9, TextAlign::Left, "", Kind::Memo, false},
    {"Produção", "DATA_PRODUCAO", 141.9, 11.4, TextAlign::Left, "DD/MM/YYYY", Kind::Text, false},
    {"Recebido", "RECEBIDO", 154.2, 13.6, TextAlign::Right, "#,##0.000", Kind::Text, false},
    {"Expedido", "EXPEDIDO", 169.3, 11.7, TextAlign::Right, "#,##0.000", Kind::Text, false},
    {"Saldo", "APRODUZIR", 182.6, 14.3, TextAlign::Right, "#,##0.000", Kind::Text, false},
};

// Fixed captions size themselves to their text, as the engine's labels do by default: the box
// grows from the edge its alignment keeps, so a caption a little wider than its design box is
// never cut.
void fitCaptions(const report::Band& band, const report::TextMeasurer& measurer) {
    for (const auto& element : band.elements()) {
        auto* label = dynamic_cast<report::Label*>(element.get());
        // Labels still empty here are the ones fillHeader fills later. The parameter values
        // therefore keep their design width, and the user's label sizes itself.
        if (!label || label->caption().isEmpty())
            continue;
        QRectF box = label->geometry();
        const double width = measurer.width(label->font(), label->caption());
        if (width <= box.width())
            continue;
        // Setting the left edge leaves the right one in place: a right-aligned box at 13.7, 21.2
        // wide, whose text needs 23.2 grows by 2, starts at 11.7 and still ends at 34.9. A centred
        // box takes half the growth on each side.
        const double growth = width - box.width();
        if (label->alignment() == TextAlign::Right)
            box.setLeft(box.left() - growth);
        else if (label->alignment() == TextAlign::Center)
            box.adjust(-growth / 2, 0, growth / 2, 0);
        else
            box.setWidth(width);
        label->setGeometry(box);
    }
}

} // namespace

QString documentoOrigemCaption(const QString& tipo, const QString& numero) {
    if (tipo.isEmpty() && numero.isEmpty())
        return todos;
    return (tipo.isEmpty() ? todos : tipo) + QStringLiteral(" - ") + (numero.isEmpty() ? todos : numero);
}

BalanceReport::BalanceReport(db::DataSource* source) : ppDBPipeline1(source) {
    RB_Relatorio.setObjectName(QStringLiteral("RB_Relatorio"));
    report::PageSetup& page = RB_Relatorio.pageSetup();
    page.paperMm = QSizeF(210.079, 297.127);
    page.marginsMm = QMarginsF(6.35, 6.35, 6.35, 6.35);
    RB_Relatorio.setDocumentName(QStringLiteral("Report"));
    RB_Relatorio.setDeviceType(QStringLiteral("Screen"));
    RB_Relatorio.setAllowPrintToFile(true);
    RB_Relatorio.setTextFileName(QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                                     .filePath(QStringLiteral("Report.pdf")));
    RB_Relatorio.setPipeline(&ppDBPipeline1);
    // The signal carries the report that started, and the comparison keeps another report's start
    // from switching this progress box to pages. RB_Relatorio is the connection's context, so the
    // connection ends with it.
    QObject::connect(&report::reportActivity(), &report::ReportActivity::generationStarted, &RB_Relatorio,
                     [this](report::Report* started) {
                         if (started == &RB_Relatorio)
                             progress.startPages();
                     });

    // The band and label pointers have no value until their builder has run, so the builders come
    // before the caption fitting and before any call of fillHeader.
    buildPageHeader();
    buildGroups();
    buildDetail();
    buildSummary();
    buildPageFooter();
    // Only these three bands hold fixed captions; the group and detail bands contain just rules
    // and data elements.
    const report::TextMeasurer measurer;
    for (const report::Band* band : {ppHeaderBand1, ppSummaryBand1, ppFooterBand1})
        fitCaptions(*band, measurer);
}

void BalanceReport::buildPageHeader() {
    report::Band& band = RB_Relatorio.pageHeader();
    ppHeaderBand1 = &band;
    // A page's header is laid out once per page, as the page starts. A printer's pages are counted
    // by the spooler as they reach it; a file chosen in the print dialog is written as a PDF is.
    band.setBeforePrint([this] {
        progress.pageMade(RB_Relatorio.deviceType() == QLatin1String("Printer") &&
                          RB_Relatorio.printer().outputFileName().isEmpty());
    });
    // detailLinesPerPage subtracts this height, so a taller header also lowers the number of lines
    // counted for a page.
    band.setHeight(49.213);

    ppImage1 = band.add<report::Image>(QRectF(1.3, 0.5, 39.7, 14.3));
    addLabel(band, 103.7, 8.5, 93.4, QStringLiteral("Rastreabilidade - Saldo de Estoque"), arial(16, true));
    addRule(band, 15.3);

    const report::ReportFont italic = arial(7, false, true);
    // Adds a right-aligned title and an empty label beside it, and returns the empty one so that
    // fillHeader can write the value.
    const auto parameterLine = [&](double titleLeft, double titleWidth, const char* title, double valueLeft, double top,
                                   double valueWidth) {
        addLabel(band, titleLeft, top, titleWidth, QString::fromUtf8(title), italic, TextAlign::Right);
        return addLabel(band, valueLeft, top, valueWidth, QString(), italic);
    };
    ppLblEmpresa = parameterLine(13.7, 21.2, "Empresa:", 35.6, 16.9, 130.4);
    pplblPeriodo = parameterLine(25.7, 9.3, "Período:", 35.7, 20.1, 84.7);
    ppLblDataBase = parameterLine(22.7, 12.2, "Data Base:", 35.6, 23.6, 84.7);
    ppLblProduto = parameterLine(13.7, 21.2, "Produto:", 35.6, 26.8, 84.7);
    ppLblSif = parameterLine(13.7, 21.2, "SIF:", 35.6, 30.2, 84.7);
    ppLblDocOrigem = parameterLine(12.7, 22.1, "Documento Origem:", 35.6, 33.9, 84.7);

    addLabel(band, 2.7, 37.5, 32.2, QStringLiteral("Incluir Subtotal por Produtos:"), italic, TextAlign::Right);
    // Two separate boxes show one yes/no choice; fillHeader sets them to opposite states.
    myChkSim = band.add<report::TmyCheckBox>(QRectF(35.6, 36.8, 3.4, 4.0));
    addLabel(band, 39.6, 37.6, 4.6, QStringLiteral("Sim"), italic);
    myChkNao = band.add<report::TmyCheckBox>(QRectF(45.2, 36.8, 3.4, 4.0));
    addLabel(band, 49.9, 37.6, 4.6, QString::fromUtf8("Não"), italic);

    band.add<report::Shape>(QRectF(187.9, 40.6, 9.3, 4.6));
    addLabel(band, 188.7, 41.4, 7.8, QStringLiteral("R207"), arial(9, true), TextAlign::Right);
    band.add<report::Shape>(QRectF(66.8, 42.0, 102.5, 6.9));
    addLabel(band, 102.8, 42.6, 24.3, QStringLiteral("Ordem Recebimento"), arial(7, true, true), TextAlign::Center);
    addRule(band, 45.6);

    const report::ReportFont titleFont = arial(7, true);
    // The accented titles need the UTF-8 reading; as Latin-1 each accented letter would come out
    // as two characters.
    for (const Column& column : columns)
        addLabel(band, column.left, 46.0, column.width, QString::fromUtf8(column.title), titleFont, column.align);
    addRule(band, 48.7);
}

void BalanceReport::buildGroups() {
    ppGroup2 = &RB_Relatorio.addGroup(QStringLiteral("CODIGO_PRODUTO"));
    ppGroup1 = &RB_Relatorio.addGroup(QStringLiteral("DESCRICAO"));

    ppGroupHeaderBand2 = &ppGroup2->header();
    ppGroupHeaderBand2->setHeight(0.265);
    addRule(*ppGroupHeaderBand2, 0);

    ppGroupFooterBand2 = &ppGroup2->footer();
    ppGroupFooterBand2->setHeight(4.233);
    // Hidden until fillHeader and then showGroupFooters decide for the run at hand.
    ppGroupFooterBand2->setVisible(false);
    addRule(*ppGroupFooterBand2, 0, 133.4, 63.9);
    const report::ReportFont totalFont = arial(7, true);
    // The rows must all have the same tuple type for the loop to compile, so whole numbers keep
    // their decimals: 168 instead of 168.0 would be an int.
    for (const auto& [field, left, width] : {std::tuple{"RECEBIDO", 145.6, 18.5}, std::tuple{"EXPEDIDO", 168.0, 13.2},
                                             std::tuple{"APRODUZIR", 182.6, 14.3}}) {
        // Passing ppGroup2 ties the sum to one product; the sums in the summary are built without
        // a group and cover the whole report.
        auto* calc = ppGroupFooterBand2->add<report::DBCalc>(textBox(left, 0.5, width, totalFont),
                                                             QString::fromLatin1(field), ppGroup2);
        calc->setFont(totalFont);
        calc->setAlignment(TextAlign::Right);
        calc->setDisplayFormat(weightFormat);
    }

    // Neither band of this group holds an element: the header takes no height, and the footer is
    // 0.794 mm of blank space when shown.
    ppGroupHeaderBand1 = &ppGroup1->header();
    ppGroupHeaderBand1->setHeight(0);
    ppGroupFooterBand1 = &ppGroup1->footer();
    ppGroupFooterBand1->setHeight(0.794);
    ppGroupFooterBand1->setVisible(false);
}

void BalanceReport::buildDetail() {
    report::Band& band = RB_Relatorio.detail();
    ppDetailBand1 = &band;
    // Room for one 6-point line: it starts at 0.2 and is 2.54 high, ending at 2.74. This height is
    // also the divisor in detailLinesPerPage.
    band.setHeight(3.175);
    const report::ReportFont font = arial(6);
    for (const Column& column : columns) {
        const QString field = QString::fromLatin1(column.field);
        const QString format = QString::fromLatin1(column.format);
        report::DataElement* element = nullptr;
        if (column.kind == Kind::Memo)
            element = addField<report::DBMemo>(band, column.left, 0.2, column.width, field, font, column.align, format);
        else
            element = addField<report::DBText>(band, column.left, 0.2, column.width, field, font, column.align, format);
        element->setSuppressRepeatedValues(column.suppressRepeats);
    }
}

void BalanceReport::buildSummary() {
    report::Band& band = RB_Relatorio.summary();
    ppSummaryBand1 = &band;
    band.setHeight(4.498);
    const report::ReportFont font = arial(7, true);
    addRule(band, 0.3);
    addLabel(band, 0.5, 1.1, 18.3, QStringLiteral("TOTAL"), font);
    // The same three fields as in the product subtotal, here through addField, which gives DBCalc
    // no group.
    for (const auto& [field, left, top, width] :
         {std::tuple{"RECEBIDO", 140.2, 1.2, 23.8}, std::tuple{"EXPEDIDO", 168.0, 1.1, 13.2},
          std::tuple{"APRODUZIR", 182.6, 1.1, 14.3}})
        addField<report::DBCalc>(band, left, top, width, QString::fromLatin1(field), font, TextAlign::Right,
                                 weightFormat);
    addRule(band, 4.0);
}

void BalanceReport::buildPageFooter() {
    report::Band& band = RB_Relatorio.pageFooter();
    ppFooterBand1 = &band;
    band.setHeight(4.763);
    addRule(band, 0);
    const report::ReportFont small = arial(9);
    const report::ReportFont large = arial(10);
    addLabel(band, 0, 0.5, 31.7, QStringLiteral("KORVANE Software"), small);
    // Starts with no width and no caption, so fitCaptions passes over it; auto-sizing gives it
    // room once fillHeader writes the user's name.
    ppNomeUsuario = addLabel(band, 71.1, 0.5, 0, QString(), small);
    ppNomeUsuario->setAutoSize(true);
    addLabel(band, 113.4, 0.3, 14.6, QString::fromUtf8("Emissão:"), large);
    // The engine's variables size themselves to their text; their boxes leave room for it.
    auto* printTime =
        band.add<report::SystemVariable>(textBox(129.9, 0.3, 40.0, large), report::SystemVariable::Kind::PrintDateTime);
    printTime->setFont(large);
    printTime->setDisplayFormat(QStringLiteral("dd/mm/yyyy hh:nn"));
    addLabel(band, 186.4, 0.3, 8.2, QStringLiteral("Pag.:"), large);
    auto* pageNo =
        band.add<report::SystemVariable>(textBox(195.0, 0.3, 8.0, large), report::SystemVariable::Kind::PageNo);
    pageNo->setFont(large);
}

// Has to run before each generation: it replaces the captions of the previous run and puts both
// group footers back to their starting state.
void BalanceReport::fillHeader(const BalanceReportHeader& header) {
    ppNomeUsuario->setCaption(QString::fromUtf8("Usuário: ") + RetornaUsuario());
    if (ppImage1->isVisible() && ppImage1->tag() == 0) {
        // The logo is read once in the life of the form; later runs reuse the picture.
        ppImage1->setTag(1);
        // A missing logo counts as read too: the picture is cleared and the tag stays 1, so later
        // runs do not ask again.
        if (const auto logo = RetornaLogotipoEmpresa())
            ppImage1->setPicture(*logo);
        else
            ppImage1->clearPicture();
    }
    ppLblEmpresa->setCaption(header.empresa);
    ppLblDataBase->setCaption(header.dataBase);
    ppLblProduto->setCaption(header.produtos);
    ppLblSif->setCaption(header.sifs);
    pplblPeriodo->setCaption(header.dataInicial + QString::fromUtf8(" à ") + header.dataFinal);
    ppLblDocOrigem->setCaption(documentoOrigemCaption(header.tipoDocumento, header.numeroDocumento));
    myChkSim->setChecked(header.incluirSubtotal);
    myChkNao->setChecked(!header.incluirSubtotal);
    // A starting state only; from the first product break on, showGroupFooters also looks at the
    // number of lines.
    ppGroupFooterBand2->setVisible(header.incluirSubtotal);
    // The spacer is shown by the first product break's handler, after its own place at that break;
    // each generation starts it hidden again, so a run never inherits the previous run's choice.
    ppGroupFooterBand1->setVisible(false);
}

// Both bands are set at every call, so a subtotal hidden after a one-line product returns after
// the next longer one. For a single line the subtotal would merely repeat that line's figures.
void BalanceReport::showGroupFooters(bool incluirSubtotal) {
    ppGroupFooterBand1->setVisible(incluirSubtotal);
    ppGroupFooterBand2->setVisible(incluirSubtotal && ppGroup2->detailCount() > 1);
}

int BalanceReport::detailLinesPerPage() const {
    const report::PageSetup& page = RB_Relatorio.pageSetup();
    const double body = page.paperMm.height() - page.marginsMm.top() - page.marginsMm.bottom() -
                        ppHeaderBand1->height() - ppFooterBand1->height();
    // At least 1, so a header and footer that leave no room never yield zero or a negative count.
    return std::max(1, int(body / ppDetailBand1->height()));
}
