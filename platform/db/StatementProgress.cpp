/*
 * Holds the installed handler and the time of its last call, and thins frequent checkpoints out to
 * handler calls at least progressInterval apart.
 */
#include "db/StatementProgress.h"

#include <utility>

namespace db {

namespace {
ProgressHandler& installed() {
    static ProgressHandler handler;
    return handler;
}
std::chrono::steady_clock::time_point& lastCall() {
    static std::chrono::steady_clock::time_point at;
    return at;
}
} // namespace

const char* StatementCancelled::what() const noexcept { return "statement cancelled"; }

ProgressHandler setProgressHandler(ProgressHandler handler) {
    // Installing restarts the interval, so a new handler is not asked at the very first
    // checkpoint.
    lastCall() = std::chrono::steady_clock::now();
    return std::exchange(installed(), std::move(handler));
}

bool progressWatched() { return static_cast<bool>(installed()); }

bool progressCheckpoint() {
    const ProgressHandler& handler = installed();
    if (!handler)
        return true;
    const auto now = std::chrono::steady_clock::now();
    if (now - lastCall() < progressInterval)
        return true;
    // Stored before the handler runs, so the interval counts from the start of the call.
    lastCall() = now;
    return handler();
}

} // namespace db
