#pragma once
// What the host's exit status tells a scheduler (systemd, cron, a job runner): whether the report
// was written, whether the report itself said no, whether it was started wrongly, or whether the
// server was away and a later try may succeed. A signal's status is exitStatusForSignal()
// (app/host/StopSignals.h).

#include <QString>

namespace exit_status {

// The report's file was written.
constexpr int written = 0;
// The report's own answer: a message (no data, an invalid field), a refused print, an error.
constexpr int reportMessage = 1;
// The command line, or the output file it names, cannot be used.
constexpr int badOptions = 2;
// The server could not be reached or was lost before the output was complete (sysexits' EX_TEMPFAIL).
constexpr int tryLater = 75;

} // namespace exit_status

// Whether a message of the database layer says the server could not be reached or went away (a
// restart, a failover, a machine down), rather than that it refused what was asked.
bool serverUnavailable(const QString& message);
