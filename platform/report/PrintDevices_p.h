#pragma once
// The paper devices: a PDF file written without asking, and a printer's queue (SpoolerJob_p.h). Both
// paint each page through the one page painter as the generation hands it out and let it go once
// painted, so a report of any length is printed in the memory of one page.

#include "report/Report.h"

#include <QString>

#include <functional>
#include <limits>

class QPageLayout;
class QPagedPaintDevice;
class QPainter;
class QPdfWriter;
class QPrinter;

namespace report {

// Page indexes, both ends included; by default every page.
struct PageSpan {
    int first = 0;
    int last = std::numeric_limits<int>::max();
};

// The printer's chosen page range; all pages when none was chosen.
PageSpan chosenPages(const QPrinter& printer);

// Paints the span's pages of a generation onto the device, one device page each; afterPage hears how
// many are painted so far and may throw to stop. A span that holds none of the report's pages paints
// nothing and throws noPageInRange.
void paintPages(QPainter& painter, QPagedPaintDevice& device, PageStream& pages, PageSpan span,
                const std::function<void(int painted)>& afterPage = {});
// The message for a page range that holds no page of a report of reportPages pages.
QString noPageInRange(int reportPages);

// A PDF writer for report pages: the layout's paper, the title and the running program's name in its
// properties, the fonts embedded as subsets.
void configurePdf(QPdfWriter& writer, const QPageLayout& layout, const QString& title);

// Writes the span's pages of a generation to a PDF file. The file appears complete or not at all: an
// existing file is replaced only once the new one is fully written. Throws when the file cannot be
// written.
void writePdf(PageStream& pages, PageSpan span, QSizeF paperMm, const QString& path, const QString& title);

// Sets up the printer for pages of the given paper size, printed edge to edge as laid out.
void preparePrinter(QPrinter& printer, QSizeF paperMm, const QString& documentName);

} // namespace report
