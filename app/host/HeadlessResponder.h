#pragma once
// Answers the module's boxes and modal windows when nobody sits at the screen: every message goes
// to standard error with its exact text, the print dialog is answered with "print to file" and
// the run's PDF file, and any other modal window writes its "headlessText" and is cancelled.

#include "ui/MessageHub.h"

class ProgressLine;

#include <QString>

#include <cstdio>

class HeadlessResponder : public ui::ModalResponder {
public:
    // Installed for its lifetime; one installed inside another's lifetime hands it what it learned
    // of the server when it goes. Messages go to errors, below the progress line.
    HeadlessResponder(QString pdfPath, std::FILE* errors, ProgressLine& progress);
    ~HeadlessResponder() override;
    HeadlessResponder(const HeadlessResponder&) = delete;
    HeadlessResponder& operator=(const HeadlessResponder&) = delete;

    // The print dialog was answered with the file, and no error box or window came after it.
    bool printedToFile() const { return printDialogs_ > 0 && failures_ == 0; }
    // An error box or a window nobody could answer came since the last print dialog.
    bool failed() const { return failures_ > 0; }
    // A message said the server could not be reached or was lost (app/host/ExitStatus.h).
    bool serverLost() const { return serverLost_; }

    ui::ModalResult answer(const ui::Message& message) override;
    int runModal(QDialog& dialog) override;
    void beep() override {}
    // Nobody sees it; a terminal has the progress line.
    void busyShown(QDialog&) override {}
    // The stage the box would show, on the progress line.
    void busyProgress(const QString& what, qint64 done, qint64 total) override;

private:
    void write(const QString& text);
    void noteServer(const QString& technicalText);

    ui::ModalResponder* previous_;
    QString pdfPath_;
    std::FILE* errors_;
    ProgressLine& progress_;
    int printDialogs_ = 0;
    int failures_ = 0; // error boxes and unanswerable windows since the last print dialog
    bool serverLost_ = false;
};
