#pragma once
// The paper devices: a PDF file written without asking, and a printer. Both paint each page
// through the one page painter as the generation hands it out and let it go once painted, so a
// report of any length is printed in the memory of one page.

#include "report/Report.h"

#include <QString>

#include <limits>

class QPrinter;

namespace report {

// Page indexes, both ends included; by default every page. A span that starts past the report's
// last page prints that last page, as a chosen range is brought within the report.
struct PageSpan {
    int first = 0;
    int last = std::numeric_limits<int>::max();
};

// The printer's chosen page range; all pages when none was chosen.
PageSpan chosenPages(const QPrinter& printer);

// Writes the span's pages of a generation to a PDF file with the fonts embedded as subsets, the title
// and the running program's name in its properties. The file appears complete or not at all: an
// existing file is replaced only once the new one is fully written. Throws when the file cannot be written.
void writePdf(PageStream& pages, PageSpan span, QSizeF paperMm, const QString& path, const QString& title);

// Sets up the printer for pages of the given paper size, printed edge to edge as laid out.
void preparePrinter(QPrinter& printer, QSizeF paperMm, const QString& documentName);

// Prints the printer's chosen page range of a generation (all pages when none was chosen); throws
// on failure.
void printPages(PageStream& pages, QPrinter& printer);

} // namespace report
