#pragma once
// The report refuses to open when the server's clock and the workstation's disagree by more than
// three hours: its dates default from the workstation, its data come from the server.

#include <QDateTime>

// True when the server is more than 3 hours ahead of or behind the workstation. The workstation
// time is taken in whole seconds, as the server's clock is.
bool serverClockTooFar(const QDateTime& server, const QDateTime& workstation);
