#pragma once
// A run stopped by SIGINT (Ctrl+C), SIGTERM (a scheduler, a service manager, a desktop session's
// logout) or SIGHUP (its terminal gone) ends cleanly: the running report is given up, no file is
// written, one line says so, and the process ends as one the signal ended, after its own clean-up
// (the windows closed, the module unloaded, the runtime folder removed). The signal handler only notes the
// signal and writes a byte to a pipe; the event loop, which the report's running action keeps
// turning while a statement works, reads the pipe and acts.

#include <QObject>

class QSocketNotifier;

class StopSignals : public QObject {
    Q_OBJECT
public:
    // Holds SIGINT, SIGTERM and SIGHUP back until a StopSignals catches them: the process's first
    // instruction, so that a signal that comes during the start still finds the clean-up to run.
    static void holdUntilCaught();

    // Catches SIGINT, SIGTERM and SIGHUP until it goes (a signal held back meanwhile comes now);
    // one at a time.
    StopSignals();
    ~StopSignals() override;
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // The signal received so far, 0 when none.
    static int received();

signals:
    // From the event loop, after a signal came.
    void stopRequested(int signal);

private:
    QSocketNotifier* notifier_;
};

// The exit status a shell shows for a process the signal ended.
constexpr int exitStatusForSignal(int signal) {
    return 128 + signal;
}

// "SIGINT", "SIGTERM", "SIGHUP".
const char* signalName(int signal);

// Ends the process as the signal ends it by default; nothing of the program runs afterwards.
[[noreturn]] void endBySignal(int signal);
