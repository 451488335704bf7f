#pragma once
// The paper devices: a PDF file written without asking, and a printer. Both paint generated
// pages through the one page painter.

#include "report/Page.h"

#include <QString>

#include <vector>

class QPrinter;

namespace report {

// Writes the pages to a PDF file with the fonts embedded as subsets; throws when the file cannot be written.
void writePdf(const std::vector<Page>& pages, const QString& path, const QString& title);

// Sets up the printer for pages of the given paper size, printed edge to edge as laid out.
void preparePrinter(QPrinter& printer, QSizeF paperMm, const QString& documentName);

// Prints the printer's chosen page range (all pages when none was chosen); throws on failure.
void printPages(const std::vector<Page>& pages, QPrinter& printer);

} // namespace report
