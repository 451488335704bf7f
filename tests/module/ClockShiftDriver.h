#pragma once
// A driver for tests of the server clock check: it passes everything to the embedded "ORACLE"
// driver, except the module's question for the server's time, which it answers with the
// workstation's time (whole seconds) moved by a chosen number of seconds.

#include <QtGlobal>

namespace moduletest {

// Registers the driver under the name "CLOCKSHIFT".
void installClockShiftDriver();
void setServerClockOffset(qint64 seconds);

} // namespace moduletest
