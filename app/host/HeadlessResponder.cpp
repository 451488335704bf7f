#include "app/host/HeadlessResponder.h"

#include "app/host/ExitStatus.h"
#include "app/host/ProgressLine.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QVariant>

HeadlessResponder::HeadlessResponder(QString pdfPath, std::FILE* errors, ProgressLine& progress)
    : previous_(ui::modalResponder()), pdfPath_(std::move(pdfPath)), errors_(errors), progress_(progress) {
    ui::setModalResponder(this);
}

HeadlessResponder::~HeadlessResponder() {
    // A run that ends in an exception still tells the answerer it nested in that the server was lost.
    if (auto* outer = dynamic_cast<HeadlessResponder*>(previous_))
        outer->serverLost_ = outer->serverLost_ || serverLost_;
    ui::setModalResponder(previous_);
}

void HeadlessResponder::write(const QString& text) {
    progress_.clear();
    std::fputs(text.toLocal8Bit().constData(), errors_);
    std::fputc('\n', errors_);
    std::fflush(errors_);
}

void HeadlessResponder::noteServer(const QString& technicalText) {
    serverLost_ = serverLost_ || serverUnavailable(technicalText);
}

ui::ModalResult HeadlessResponder::answer(const ui::Message& message) {
    write(message.text);
    if (message.kind == ui::MessageKind::Error) {
        ++failures_;
        noteServer(message.text);
    }
    // Nobody can choose: a question gets the answer that goes no further.
    switch (message.buttons) {
    case ui::MessageButtons::Ok:
        return ui::ModalResult::Ok;
    case ui::MessageButtons::YesNo:
        return ui::ModalResult::No;
    case ui::MessageButtons::OkCancel:
    case ui::MessageButtons::YesNoCancel:
        break;
    }
    return ui::ModalResult::Cancel;
}

void HeadlessResponder::busyProgress(const QString& what, qint64 done, qint64 total) {
    progress_.show(total > 0 ? QStringLiteral("%1 (%2%)").arg(what).arg(done * 100 / total) : what);
}

int HeadlessResponder::runModal(QDialog& dialog) {
    if (auto* print = qobject_cast<QPrintDialog*>(&dialog);
        print && print->testOption(QAbstractPrintDialog::PrintToFile)) {
        // What a person does in the dialog: "print to file", this file, all pages, OK.
        QPrinter& printer = *print->printer();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdfPath_);
        printer.setPrintRange(QPrinter::AllPages);
        ++printDialogs_;
        failures_ = 0;
        return QDialog::Accepted;
    }
    // The error dialog and the inconsistency listing carry their message for this case; the error
    // dialog also the failure's own text, which its wording for the person may no longer show.
    const QString text = dialog.property("headlessText").toString();
    const QVariant technical = dialog.property("technicalText");
    noteServer(technical.isValid() ? technical.toString() : text);
    write(text.isEmpty()
              ? QStringLiteral("r207host: nobody can answer the window \"%1\"; cancelled.").arg(dialog.windowTitle())
              : text);
    ++failures_;
    return QDialog::Rejected;
}
