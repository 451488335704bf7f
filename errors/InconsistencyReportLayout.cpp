/*
 * Places the elements of the printed listing on the page header, detail and footer bands by fixed
 * positions in millimetres. layOutInconsistencyReport sets the page and calls one helper for each
 * band; these go through addText, addCaption and addRule, which derive heights from the font.
 * Field names given to the detail elements must match the columns of the query behind the report's
 * pipeline. Two header labels are created empty and returned, so the caller can fill them before
 * printing.
 */
#include "errors/InconsistencyReportLayout.h"

#include "report/GraphicElements.h"
#include "report/Report.h"
#include "report/TextElements.h"

#include <utility>

namespace {

using report::TextAlign;

// The rules end at 0.265 + 202.142 = 202.407 mm. The page number's box is derived from that end:
// from its left at 194.998 it is 7.409 mm wide.
constexpr double lineLength = 202.142;
constexpr double lineLeft = 0.265;

// The height of a line of text in the given size, in mm, with the usual leading of the face.
double textHeight(double pointSize) {
    // A point is 1/72 inch and an inch 25.4 mm: 8 points give 2.822 mm, and with the factor 1.15
    // about 3.246 mm.
    return pointSize * 25.4 / 72.0 * 1.15;
}

report::ReportFont arial(double pointSize, bool bold = false, bool italic = false) {
    // Sets only size and style; the face is the one a new ReportFont starts with.
    report::ReportFont font;
    font.pointSize = pointSize;
    font.bold = bold;
    font.italic = italic;
    return font;
}

template <class T, class... Args>
T* addText(report::Band& band, double left, double top, double width, const report::ReportFont& font, Args&&... args) {
    // The height follows from the font, so callers give only left, top and width. The typed
    // pointer is returned for settings that belong to one kind of element.
    T* element = band.add<T>(QRectF(left, top, width, textHeight(font.pointSize)), std::forward<Args>(args)...);
    element->setFont(font);
    return element;
}

// A caption as wide as its text.
void addCaption(report::Band& band, double left, double top, const QString& caption, const report::ReportFont& font) {
    // The width of 0 is a mere start value, as automatic sizing takes over.
    addText<report::Label>(band, left, top, 0, font, caption)->setAutoSize(true);
}

void addRule(report::Band& band, double top) {
    band.add<report::Line>(QRectF(lineLeft, top, lineLength, 0));
}

InconsistencyReportHeader layOutHeader(report::Band& header) {
    header.setHeight(38.1);
    auto* title = addText<report::Label>(header, 99.748, 11.377, 97.102, arial(14, true),
                                         QStringLiteral("Relação Inconsistências Contabilização"));
    title->setAlignment(TextAlign::Right);
    addRule(header, 18.256);

    const report::ReportFont italic = arial(9, false, true);
    addCaption(header, 0.794, 20.638, QStringLiteral("Empresa:"), italic);
    addCaption(header, 2.117, 25.4, QStringLiteral("Período:"), italic);

    const report::ReportFont heading = arial(8);
    addRule(header, 32.808);
    // Captions start at their column's left edge where the field is left-aligned, such as 13.229
    // for "Data". "Chave" is right-aligned in the detail, from 30.956 to 48.419, so its caption
    // starts further right, at 40.217.
    const std::pair<double, const char*> headings[] = {{0.794, "Empresa"},    {13.229, "Data"},
                                                       {40.217, "Chave"},     {49.477, "Espécie"},
                                                       {86.519, "Documento"}, {107.95, "Descrição"}};
    // The captions are plain char texts with accented letters, hence the conversion from UTF-8.
    for (const auto& [left, caption] : headings)
        addCaption(header, left, 33.338, QString::fromUtf8(caption), heading);
    addRule(header, 37.306);

    InconsistencyReportHeader labels;
    // Each label shares the top of its caption above, 20.638 and 25.4, so the pair reads as one
    // line; a change to one must be made to the other.
    labels.pplbEmpresa = addText<report::Label>(header, 15.61, 20.638, 113.242, italic);
    labels.pplbPeriodo = addText<report::Label>(header, 15.61, 25.4, 67.733, italic);
    return labels;
}

void layOutDetail(report::Band& detail) {
    // Room for one 8-point line of about 3.246 mm. Only the description below may make the band
    // grow.
    detail.setHeight(3.704);
    const report::ReportFont font = arial(8);
    addText<report::DBText>(detail, 0.529, 0, 11.113, font, QStringLiteral("CODIGO_EMPRESA"))
        ->setAlignment(TextAlign::Right);
    addText<report::DBText>(detail, 13.229, 0, 16.933, font, QStringLiteral("DATA"));
    addText<report::DBText>(detail, 30.956, 0, 17.463, font, QStringLiteral("CHAVE"))->setAlignment(TextAlign::Right);
    addText<report::DBText>(detail, 49.213, 0, 35.983, font, QStringLiteral("ESPECIE"));
    addText<report::DBText>(detail, 86.519, 0, 20.638, font, QStringLiteral("DOCUMENTO"));
    // The full description, not the grid's cut: the line grows with it and continues on the next page.
    auto* description = addText<report::DBMemo>(detail, 107.95, 0, 85.461, font, QStringLiteral("DESCRICAO_ERRO"));
    description->setStretch(true);
    description->setKeepEmptyLines(true);
}

void layOutFooter(report::Band& footer) {
    footer.setHeight(5.027);
    footer.add<report::Line>(QRectF(lineLeft, 0, lineLength, 0));
    const report::ReportFont font = arial(9);
    addCaption(footer, 0, 0.529, QStringLiteral("Orvex - Sistemas Corporativos - RB"), font);
    addCaption(footer, 138.377, 0.529, QStringLiteral("Emissão:"), font);
    // The variable holds date and time; the format leaves just the date.
    addText<report::SystemVariable>(footer, 153.723, 0.529, 24.0, font, report::SystemVariable::Kind::PrintDateTime)
        ->setDisplayFormat(QStringLiteral("dd/mm/yyyy"));
    addCaption(footer, 178.859, 0.529, QStringLiteral("Pag.:"), font);
    // Right-aligned up to the end of the footer's line.
    addText<report::SystemVariable>(footer, 194.998, 0.529, lineLeft + lineLength - 194.998, font,
                                    report::SystemVariable::Kind::PageNo)
        ->setAlignment(TextAlign::Right);
}

} // namespace

InconsistencyReportHeader layOutInconsistencyReport(report::Report& report) {
    report::PageSetup& page = report.pageSetup();
    page.paperMm = QSizeF(210.079, 296.863);
    // QMarginsF takes left, top, right and bottom, so the wide margin of 19.05 is the bottom one.
    page.marginsMm = QMarginsF(6.35, 6.35, 6.35, 19.05);
    report.setDocumentName(QStringLiteral("Report"));
    report.setAllowPrintToFile(true);

    // The header goes first only to keep its labels for the return; the three bands do not depend
    // on each other.
    const InconsistencyReportHeader header = layOutHeader(report.pageHeader());
    layOutDetail(report.detail());
    layOutFooter(report.pageFooter());
    return header;
}
