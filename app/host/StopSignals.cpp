#include "app/host/StopSignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int caught[] = {SIGINT, SIGTERM, SIGHUP};

int wakePipe[2] = {-1, -1};
volatile std::sig_atomic_t receivedSignal = 0;
struct sigaction previousActions[std::size(caught)];
bool installed[std::size(caught)];

// Only what a signal handler may do: note the signal, write to the pipe.
void noteSignal(int signal) {
    receivedSignal = signal;
    const int savedErrno = errno;
    const char byte = 1;
    // A full pipe already holds a wake-up.
    [[maybe_unused]] const ssize_t written = write(wakePipe[1], &byte, 1);
    errno = savedErrno;
}

sigset_t caughtSet() {
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : caught)
        sigaddset(&set, signal);
    return set;
}

} // namespace

void StopSignals::holdUntilCaught() {
    const sigset_t held = caughtSet();
    sigprocmask(SIG_BLOCK, &held, nullptr);
}

StopSignals::StopSignals() {
    if (pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0)
        throw std::runtime_error("cannot create the pipe that stop signals wake the program through");
    receivedSignal = 0;
    notifier_ = new QSocketNotifier(wakePipe[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        char bytes[16];
        while (read(wakePipe[0], bytes, sizeof bytes) > 0) {
        }
        emit stopRequested(receivedSignal);
    });
    struct sigaction action {};
    action.sa_handler = noteSignal;
    sigemptyset(&action.sa_mask);
    // Calls the signal interrupts start again; the program notices the signal through the pipe.
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(caught); ++i) {
        // A signal the program was started with ignored stays ignored: a shell's background job
        // is not meant to be stopped by the terminal's Ctrl+C.
        sigaction(caught[i], nullptr, &previousActions[i]);
        installed[i] = previousActions[i].sa_handler != SIG_IGN;
        if (installed[i])
            sigaction(caught[i], &action, nullptr);
    }
    const sigset_t held = caughtSet();
    sigprocmask(SIG_UNBLOCK, &held, nullptr);
}

StopSignals::~StopSignals() {
    for (std::size_t i = 0; i < std::size(caught); ++i)
        if (installed[i])
            sigaction(caught[i], &previousActions[i], nullptr);
    // The notifier goes with this object, after its descriptor is closed: it must watch it no more.
    notifier_->setEnabled(false);
    close(wakePipe[0]);
    close(wakePipe[1]);
    wakePipe[0] = wakePipe[1] = -1;
}

int StopSignals::received() {
    return receivedSignal;
}

const char* signalName(int signal) {
    switch (signal) {
    case SIGINT:
        return "SIGINT";
    case SIGTERM:
        return "SIGTERM";
    case SIGHUP:
        return "SIGHUP";
    default:
        return "a signal";
    }
}

void endBySignal(int signal) {
    std::fflush(nullptr);
    std::signal(signal, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    std::raise(signal);
    // The default action of these signals ends the process; should anything keep it alive, the
    // status still says which signal ended the run.
    std::_Exit(exitStatusForSignal(signal));
}
