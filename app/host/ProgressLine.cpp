#include "app/host/ProgressLine.h"

#include <unistd.h>

namespace {
// A report of a few pages passes by unseen; a long one updates the line a few times a second.
constexpr qint64 firstShowMs = 300;
constexpr qint64 repeatMs = 100;
} // namespace

ProgressLine::ProgressLine(std::FILE* terminal) : terminal_(::isatty(::fileno(terminal)) ? terminal : nullptr) {
    sinceShown_.start();
}

ProgressLine::~ProgressLine() {
    clear();
}

void ProgressLine::show(const QString& status) {
    if (terminal_ && sinceShown_.elapsed() >= (shown_ ? repeatMs : firstShowMs))
        write(status);
}

void ProgressLine::moveOn(const QString& status) {
    if (shown_)
        write(status);
}

void ProgressLine::write(const QString& status) {
    std::fprintf(terminal_, "\r%s\033[K", status.toLocal8Bit().constData());
    std::fflush(terminal_);
    shown_ = true;
    sinceShown_.restart();
}

void ProgressLine::clear() {
    if (!shown_)
        return;
    std::fputs("\r\033[K", terminal_);
    std::fflush(terminal_);
    shown_ = false;
}
