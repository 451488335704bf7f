#include "report/TextMeasurer.h"

namespace report {

namespace {
constexpr double mmPerInch = 25.4;
constexpr double dotsPerMeter = TextMeasurer::resolutionDpi / mmPerInch * 1000.0;

double toMm(double dots)
{
    return dots * mmPerInch / TextMeasurer::resolutionDpi;
}
} // namespace

TextMeasurer::TextMeasurer() : device_(1, 1, QImage::Format_ARGB32)
{
    device_.setDotsPerMeterX(int(dotsPerMeter + 0.5));
    device_.setDotsPerMeterY(int(dotsPerMeter + 0.5));
}

TextMeasurer::~TextMeasurer() = default;

const QFontMetricsF& TextMeasurer::fontMetrics(const ReportFont& font) const
{
    for (const auto& entry : cache_)
        if (entry.first == font)
            return *entry.second;
    cache_.emplace_back(font, std::make_unique<QFontMetricsF>(font.toQFont(), &device_));
    return *cache_.back().second;
}

double TextMeasurer::width(const ReportFont& font, const QString& text) const
{
    return toMm(fontMetrics(font).horizontalAdvance(text));
}

FontMetricsMm TextMeasurer::metrics(const ReportFont& font) const
{
    const QFontMetricsF& metrics = fontMetrics(font);
    return {toMm(metrics.ascent()), toMm(metrics.height())};
}

QStringList TextMeasurer::wrap(const ReportFont& font, const QString& text, double widthMm, bool keepEmptyLines) const
{
    QStringList lines;
    const QString normalized = QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n"));
    const QStringList paragraphs = normalized.split(QLatin1Char('\n'));
    const double spaceWidth = width(font, QStringLiteral(" "));
    for (const QString& paragraph : paragraphs) {
        if (paragraph.trimmed().isEmpty()) {
            if (keepEmptyLines)
                lines.append(QString());
            continue;
        }
        QString line;
        double lineWidth = 0;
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
