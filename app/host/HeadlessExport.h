#pragma once
// The R207 rows to an xlsx workbook without a person at the screen. The form is filled and its
// "&Imprime" clicked as in the PDF run; when the report asks for its print dialog, the balance
// query stands open with the action's rows. They go to the workbook by the module's direct export
// rules (the offer to view it answered No, as every question), and the print is cancelled.

#include "app/host/HeadlessReport.h"

// The run's form input, its rows to the workbook at xlsxPath (its pdfPath is not used). The exit
// status: 0 when the workbook was written, 1 when a message, an empty result or an error stopped it
// (no file is then left at the path; an earlier one stays), 75 when the server was lost before it,
// a signal's status as in runHeadlessReport. Errors of the entry point itself are thrown.
int runHeadlessExport(LoadedModule& module, const HeadlessReportRun& run, const QString& xlsxPath, StopSignals& stops);
