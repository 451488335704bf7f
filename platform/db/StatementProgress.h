#pragma once
// What a driver asks while its engine works on a statement, so that the thread that runs it can keep
// its windows answering and its user can give the statement up. Everything runs on one thread: the
// handler is called from inside the driver's execute or fetch, never from another thread.
//
// A driver calls progressCheckpoint() often while the engine works (the embedded engine from its
// progress callback, a server driver while it waits for the server's answer and with every row it
// hands out of a batch already fetched). The handler itself runs at most about every interval, so a
// checkpoint costs a clock read. When the handler answers false, the driver stops the engine's work
// on the statement (the server stops too), leaves its session usable and throws StatementCancelled.

#include <chrono>
#include <exception>
#include <functional>
#include <utility>

namespace db {

// The statement was given up by the progress handler. Not a database error: the user asked for it.
class StatementCancelled : public std::exception {
public:
    const char* what() const noexcept override;
};

// true: go on; false: stop the running statement.
using ProgressHandler = std::function<bool()>;

// Installs the handler drivers ask while a statement runs; an empty function removes it. Returns
// the previous one, so a caller can install its own for one action and put the other back.
ProgressHandler setProgressHandler(ProgressHandler handler);

// The longest time a driver leaves between two calls of the handler while its engine works.
constexpr std::chrono::milliseconds progressInterval{25};

// For drivers: runs the handler when one is installed and progressInterval has passed since the
// last call. Returns false when the statement is to stop.
bool progressCheckpoint();

// True while a handler is installed, so a driver can leave its own hooks off otherwise.
bool progressWatched();

// Installs a handler for its lifetime and puts the one it replaced back when it goes; an empty
// handler leaves statements unwatched meanwhile.
class ScopedProgressHandler {
public:
    explicit ScopedProgressHandler(ProgressHandler handler) : previous_(setProgressHandler(std::move(handler))) {}
    ~ScopedProgressHandler() { setProgressHandler(std::move(previous_)); }
    ScopedProgressHandler(const ScopedProgressHandler&) = delete;
    ScopedProgressHandler& operator=(const ScopedProgressHandler&) = delete;

private:
    ProgressHandler previous_;
};

} // namespace db
