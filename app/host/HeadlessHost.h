#pragma once
// The host's run without a window, from the login to the exit. Nothing in it waits for a person:
// an answerer that writes every message to standard error is in place before the login and stays
// until the module is unloaded, so that whatever the module shows while it loads, binds, opens its
// form or unloads is answered; a stop signal is heard at every step. While the server cannot be
// reached the run may try again (--retry-for), with a longer pause each time.

struct HostOptions;
class StopSignals;

// The exit status (app/host/ExitStatus.h, app/host/StopSignals.h). Throws HostOptionsError when
// the options name no database or user, OutputPathError when the output file cannot be written;
// both before the login.
int runWithoutWindow(const HostOptions& options, StopSignals& stops);
