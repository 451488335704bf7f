#pragma once
// A run without a window stopped by SIGINT (Ctrl+C) or SIGTERM (a scheduler, a service manager)
// ends cleanly: the running report is given up, no file is written, one line says so, and the
// process ends as one the signal ended, after its own clean-up. The signal handler only notes the
// signal and writes a byte to a pipe; the event loop, which the report's running action keeps
// turning while a statement works, reads the pipe and acts.

#include <QObject>

class QSocketNotifier;

class StopSignals : public QObject {
    Q_OBJECT
public:
    // Catches SIGINT and SIGTERM until it goes; one at a time.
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

// "SIGINT", "SIGTERM".
const char* signalName(int signal);

// Ends the process as the signal ends it by default; nothing of the program runs afterwards.
[[noreturn]] void endBySignal(int signal);
