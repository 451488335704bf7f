#pragma once
// The R207 report without a person at the screen: the host opens the report form through the
// module's entry point, types the options into its controls, clicks "&Imprime" and answers the
// print dialog with "print to file". Every message goes to standard error; the summary of the
// written file to standard output.

#include "app/host/HostOptions.h"

class LoadedModule;
class QString;
class QWidget;
class StopSignals;

struct HeadlessReportRun {
    ReportInput input;
    int company = 1;
    QString pdfPath;
};

// Opens a report form through the module's entry point (modeless) and types the run's input
// into its controls. Throws when the form or one of its controls is missing.
QWidget& openReportForm(LoadedModule& module, const HeadlessReportRun& run);

// The whole run: the form, "&Imprime", the PDF file. The exit status (app/host/ExitStatus.h): 0 when
// the file was written, 1 when a message, an empty result or an error stopped the report, 75 when
// the server was lost before the last page, exitStatusForSignal() when a stop signal came first
// (app/host/StopSignals.h). Errors of the entry point itself are thrown.
int runHeadlessReport(LoadedModule& module, const HeadlessReportRun& run, StopSignals& stops);

// Clicks the open form's "&Imprime" unless a stop signal came first; one that comes while the
// action runs closes the form, which gives the action up.
void clickUnlessStopped(QWidget& form, StopSignals& stops);

// Says on standard error that the signal stopped the run and nothing was written to path; returns
// the exit status for it.
int stoppedBy(int signal, const char* nothingWritten, const QString& path);

// The status of a run that wrote nothing: 75 when the server was lost before the output was
// complete (a later try may write it), 1 otherwise.
int notWritten(bool serverLost, bool outputComplete);
