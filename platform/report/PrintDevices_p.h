#pragma once
// The paper devices: a PDF file written without asking, and a printer. Both paint generated
// pages through the one page painter.

#include "report/Page.h"

#include <QString>

#include <vector>

class QPrinter;

namespace report {

// Page indexes, both ends included.
struct PageSpan {
    int first = 0;
    int last = -1;
    static PageSpan all(int pageCount) { return {0, pageCount - 1}; }
};

// The printer's chosen page range within the report's pages; all pages when none was chosen.
PageSpan chosenPages(const QPrinter& printer, int pageCount);

// Writes the pages of the span to a PDF file with the fonts embedded as subsets, the title and the
// running program's name in its properties. The file appears
// complete or not at all: an existing file is replaced only once the new one is fully written.
// Throws when the file cannot be written.
void writePdf(const std::vector<Page>& pages, PageSpan span, const QString& path, const QString& title);

// Sets up the printer for pages of the given paper size, printed edge to edge as laid out.
void preparePrinter(QPrinter& printer, QSizeF paperMm, const QString& documentName);

// Prints the printer's chosen page range (all pages when none was chosen); throws on failure.
void printPages(const std::vector<Page>& pages, QPrinter& printer);

} // namespace report
