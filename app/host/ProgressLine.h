#pragma once
// One line of progress on a terminal, rewritten in place while a long report generates and
// erased when it ends. Off when standard error is not a terminal, so logs get only the messages.

#include <QElapsedTimer>
#include <QString>

#include <cstdio>

class ProgressLine {
public:
    explicit ProgressLine(std::FILE* terminal);
    ~ProgressLine();
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    void show(const QString& status);
    // The next stage of a long task: rewrites the line at once, if it is shown at all.
    void moveOn(const QString& status);
    // Erases the line, so that what is written next starts on a clean line.
    void clear();

private:
    void write(const QString& status);

    std::FILE* terminal_; // nullptr: not a terminal
    QElapsedTimer sinceShown_;
    bool shown_ = false;
};
