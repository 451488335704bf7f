/*
 * Measures and wraps text in millimetres by asking Qt for font metrics against a tiny image whose
 * only role is to carry the fixed resolution. width(), metrics() and wrap() all go through
 * entry(), which builds the metrics of a font once and keeps them for the measurer's lifetime. The
 * const methods fill that cache, so concurrent calls on one measurer need a lock.
 */
#include "report/TextMeasurer.h"

#include "report/AdvanceTable_p.h"

#include <QFontMetricsF>

#include <algorithm>

namespace report {

namespace {
constexpr double mmPerInch = 25.4;
// 1200 / 25.4 * 1000 is about 47244.09; the constructor rounds it to 47244, since QImage takes
// whole dots per metre.
constexpr double dotsPerMeter = TextMeasurer::resolutionDpi / mmPerInch * 1000.0;

double toMm(double dots) {
    return dots * mmPerInch / TextMeasurer::resolutionDpi;
}
} // namespace

// The members are initialised in the order they are declared: the metrics need the font and the
// advances need the metrics, so this order must stay.
struct TextMeasurer::FontEntry {
    FontEntry(const ReportFont& reportFont, const QPaintDevice* device)
        : font(reportFont), metrics(font.toQFont(), device), advances(metrics) {}

    ReportFont font;
    QFontMetricsF metrics;
    AdvanceTable advances;
};

TextMeasurer::TextMeasurer() : device_(1, 1, QImage::Format_ARGB32) {
    device_.setDotsPerMeterX(int(dotsPerMeter + 0.5));
    device_.setDotsPerMeterY(int(dotsPerMeter + 0.5));
}

// Defined here because the header only declares FontEntry, and destroying the unique_ptrs needs
// the complete type.
TextMeasurer::~TextMeasurer() = default;

TextMeasurer::FontEntry& TextMeasurer::entry(const ReportFont& font) const {
    // A band's texts mostly share one font, so the font asked for last is tried first.
    if (lastUsed_ && lastUsed_->font == font)
        return *lastUsed_;
    const auto known = std::find_if(fonts_.begin(), fonts_.end(), [&](const auto& e) { return e->font == font; });
    if (known != fonts_.end())
        return *(lastUsed_ = known->get());
    // Entries are held by pointer, so lastUsed_ and returned references stay valid when the vector
    // grows.
    fonts_.push_back(std::make_unique<FontEntry>(font, &device_));
    return *(lastUsed_ = fonts_.back().get());
}

double TextMeasurer::width(const ReportFont& font, const QString& text) const {
    FontEntry& fontEntry = entry(font);
    // When the advance table gives no width, Qt measures the whole text instead.
    if (const std::optional<double> summed = fontEntry.advances.width(text))
        return toMm(*summed);
    return toMm(fontEntry.metrics.horizontalAdvance(text));
}

FontMetricsMm TextMeasurer::metrics(const ReportFont& font) const {
    const QFontMetricsF& metrics = entry(font).metrics;
    return {toMm(metrics.ascent()), toMm(metrics.height())};
}

// Fills lines greedily. With words of 10, 12 and 8 mm, a 1 mm space and a 24 mm limit, the first
// two share a line (10 + 1 + 12 = 23) and the third, which would reach 32, starts the next.
QStringList TextMeasurer::wrap(const ReportFont& font, const QString& text, double widthMm, bool keepEmptyLines) const {
    QStringList lines;
    const QString normalized = QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n"));
    const QStringList paragraphs = normalized.split(QLatin1Char('\n'));
    const double spaceWidth = width(font, QStringLiteral(" "));
    for (const QString& paragraph : paragraphs) {
        // An empty text is one blank paragraph, so it gives no lines at all unless empty lines are
        // kept.
        if (paragraph.trimmed().isEmpty()) {
            if (keepEmptyLines)
                lines.append(QString());
            continue;
        }
        QString line;
        double lineWidth = 0;
        // Runs of spaces collapse to one and leading spaces vanish. At least one word remains, as
        // blank paragraphs were handled above.
        const QStringList words = paragraph.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (const QString& word : words) {
            const double wordWidth = width(font, word);
            if (line.isEmpty()) {
                line = word;
                lineWidth = wordWidth;
            } else if (lineWidth + spaceWidth + wordWidth <= widthMm) {
                line += QLatin1Char(' ') + word;
                lineWidth += spaceWidth + wordWidth;
            } else {
                lines.append(line);
                line = word;
                lineWidth = wordWidth;
            }
        }
        lines.append(line);
    }
    return lines;
}

} // namespace report
