#include "ui/Guard.h"

#include "ui/MessageHub.h"

#include "db/WorkUnit.h"

#include <QString>

#include <stdexcept>

namespace ui {

namespace {

void showPlainError(const std::exception& error) {
    ui::error(QString::fromUtf8(error.what()));
}

ExceptionHandler& installedHandler() {
    static ExceptionHandler handler;
    return handler;
}

} // namespace

const char* Abort::what() const noexcept {
    return "Operation aborted";
}

void abort() {
    throw Abort();
}

void setExceptionHandler(ExceptionHandler handler) {
    installedHandler() = std::move(handler);
}

void handleException(const std::exception& error) noexcept {
    try {
        if (installedHandler())
            installedHandler()(error);
        else
            showPlainError(error);
        return;
    } catch (const Abort&) {
        return;
    } catch (const std::exception& handlerError) {
        // The handler itself failed (its own query, its own window): the user still learns of both.
        try {
            showPlainError(handlerError);
        } catch (...) {
        }
    } catch (...) {
    }
}

void guarded(const std::function<void()>& fn) noexcept {
    try {
        // The unit ends before the exception handler runs, so that the handler (the error dialog asking
        // the server for its wording) starts a unit of its own and may find a lost server again.
        const db::WorkUnit unit;
        fn();
    } catch (const Abort&) {
    } catch (const std::exception& error) {
        handleException(error);
    } catch (...) {
        handleException(std::runtime_error("Unknown error"));
    }
}

} // namespace ui
