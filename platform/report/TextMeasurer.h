#pragma once
// Measures report text once, at a fixed logical resolution with the report's own fonts, so that the
// line and page breaks decided from it are the same on the screen, on paper and in a PDF file.

#include "report/ReportFont.h"

#include <QImage>
#include <QStringList>

#include <memory>
#include <vector>

namespace report {

struct FontMetricsMm {
    double ascent = 0;      // baseline below the top of a line
    double lineSpacing = 0; // distance between the tops of two lines
};

class TextMeasurer {
public:
    TextMeasurer();
    ~TextMeasurer();
    TextMeasurer(const TextMeasurer&) = delete;
    TextMeasurer& operator=(const TextMeasurer&) = delete;

    double width(const ReportFont& font, const QString& text) const; // mm
    FontMetricsMm metrics(const ReportFont& font) const;

    // Breaks text into lines no wider than widthMm, at spaces only; a word wider than the line
    // stands alone on its line. Line breaks in the text are kept; empty lines are kept only when asked.
    QStringList wrap(const ReportFont& font, const QString& text, double widthMm, bool keepEmptyLines) const;

    static constexpr int resolutionDpi = 1200;

private:
    struct FontEntry;
    FontEntry& entry(const ReportFont& font) const;

    QImage device_;
    mutable std::vector<std::unique_ptr<FontEntry>> fonts_;
    mutable FontEntry* lastUsed_ = nullptr;
};

} // namespace report
