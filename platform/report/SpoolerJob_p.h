#pragma once
// The printer device: a report's pages sent to a queue of the system's print spooler (CUPS) as one
// PDF job, streamed to the spooler page by page as each is painted.
//
// Qt's own CUPS printer is not used to send the job: it hands its file over when the painter ends,
// whatever happened before (an aborted print still prints the pages painted so far: its abort()
// does nothing), and drops the spooler's answer, so a queue that refuses the job loses it in silence.

#include "report/PrintDevices_p.h"

class QPrinter;

namespace report {

// Sends the chosen pages of a generation (the printer's page range; a page list for the spooler to
// pick from the whole report) to the printer's queue, with its document name, paper, copies,
// collation, sides and the print dialog's job options. The pages are counted on the running action's
// progress (ui::ActionProgress::step) against knownPageCount, the report's pages when the caller has
// them all (0: unknown), and the action may stop between any two pages.
//
// The job prints complete or not at all: a failure or a stop (db::StatementCancelled) before the last
// page is handed over cancels the job on the spooler, which prints none of what it was given, and is
// thrown on. A queue that is missing, refuses jobs or fails the job, and a page range that holds
// none of the report's pages, are errors naming the printer and the reason.
void spoolPages(PageStream& pages, QPrinter& printer, const QString& title, int knownPageCount);

// Whether a page list for the spooler ("1-3,5", "7-") names at least one page of a report of
// reportPages pages.
bool pageListReaches(const QString& list, int reportPages);

// What the print dialog offers at each print until the person changes it there: every page, one
// copy, none of the options an earlier print left for the spooler.
void offerWholeReport(QPrinter& printer);

} // namespace report
