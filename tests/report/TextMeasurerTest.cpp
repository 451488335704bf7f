#include "report/TextMeasurer.h"

#include <QFontMetricsF>
#include <QImage>
#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

using report::ReportFont;
using report::TextMeasurer;

// The shaper's own width of the whole text, in mm, on a device of the measurer's resolution.
double shapedWidthMm(const ReportFont& font, const QString& text) {
    QImage device(1, 1, QImage::Format_ARGB32);
    const int dotsPerMeter = int(TextMeasurer::resolutionDpi / 25.4 * 1000.0 + 0.5);
    device.setDotsPerMeterX(dotsPerMeter);
    device.setDotsPerMeterY(dotsPerMeter);
    return QFontMetricsF(font.toQFont(), &device).horizontalAdvance(text) * 25.4 / TextMeasurer::resolutionDpi;
}

std::vector<ReportFont> reportFonts() {
    ReportFont bold;
    bold.bold = true;
    bold.pointSize = 8;
    ReportFont italic;
    italic.italic = true;
    italic.pointSize = 7;
    ReportFont courier;
    courier.family = QStringLiteral("Courier New");
    // A face that joins "fi" into one glyph of another width.
    ReportFont ligatures;
    ligatures.family = QStringLiteral("DejaVu Sans");
    return {ReportFont(), bold, italic, courier, ligatures};
}

// Texts a report prints, and the ones where a sum of character advances would go wrong:
// kerned capitals, ligatures, characters outside Latin-1, controls, the soft hyphen.
const char* const reportTexts[] = {
    "",
    " ",
    "1.234,56",
    "-0,01",
    "11",
    "15/12/2026",
    "10:45:00",
    "AVATAR",
    "TRAVA LTDA.",
    "Wa Yo Te To",
    "PALETA BOVINA",
    "office fluff",
    "fi fl ffi",
    "AÇÃO João",
    "€ 10,00",
    "a—b",
    "tab\there",
    "soft\u00adhyphen",
    "no\u00a0break",
    "P\u00e1gina 1 de 304",
};

TEST(TextMeasurer, WidthsAreTheShapersForTheWholeText) {
    QStringList texts;
    for (const char* text : reportTexts)
        texts << QString::fromUtf8(text);
    // And printable Latin-1 at random, which meets every pair the fonts may kern or join.
    QRandomGenerator random(207);
    for (int i = 0; i < 3000; ++i) {
        QString text;
        for (int length = random.bounded(1, 12); length > 0; --length) {
            const int code = random.bounded(0x20, 0x100);
            text += QChar(code >= 0x7f && code < 0xa0 ? code - 0x60 : code);
        }
        texts << text;
    }

    for (const ReportFont& font : reportFonts()) {
        TextMeasurer measurer;
        // Twice: the second answer comes from what the first one learnt.
        for (int round = 0; round < 2; ++round)
            for (const QString& text : texts)
                ASSERT_EQ(measurer.width(font, text), shapedWidthMm(font, text))
                    << font.family.toStdString() << " bold " << font.bold << ": \"" << text.toStdString() << "\"";
    }
}

} // namespace
