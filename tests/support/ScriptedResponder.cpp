/*
 * Plays the user for the code under test. Questions and modal windows draw from two separate
 * first-in, first-out queues, while messages, window names and beeps are recorded for assertions.
 * Construction installs the object and destruction puts the previous responder back, so nested
 * instances must be destroyed in reverse order.
 */
#include "support/ScriptedResponder.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>

#include <gtest/gtest.h>

namespace support {

ScriptedResponder::ScriptedResponder() : previous_(ui::modalResponder()) {
    ui::setModalResponder(this);
}

ScriptedResponder::~ScriptedResponder() {
    ui::setModalResponder(previous_);
}

void ScriptedResponder::answerNext(ui::ModalResult result) {
    answers_.push_back(result);
}

void ScriptedResponder::onNextDialog(DialogStep step) {
    steps_.push_back(std::move(step));
}

void ScriptedResponder::clear() {
    answers_.clear();
    steps_.clear();
    messages_.clear();
    dialogs_.clear();
    beeps_ = 0;
}

ui::ModalResult ScriptedResponder::answer(const ui::Message& message) {
    messages_.push_back(message);
    if (message.buttons == ui::MessageButtons::Ok)
        return ui::ModalResult::Ok;
    if (!answers_.empty()) {
        const ui::ModalResult result = answers_.front();
        answers_.pop_front();
        return result;
    }
    ADD_FAILURE() << "Unscripted question: " << message.text.toStdString();
    return ui::ModalResult::Cancel;
}

int ScriptedResponder::runModal(QDialog& dialog) {
    dialogs_.push_back(dialog.objectName());
    // A step may delete the dialog; the guard turns null then, and nothing below touches the dead
    // object.
    QPointer<QDialog> guard(&dialog);
    const bool wasModal = dialog.testAttribute(Qt::WA_ShowModal);
    dialog.setAttribute(Qt::WA_ShowModal, true);
    // A dialog that is merely hidden, without accept or done, thus reports Cancel.
    dialog.setResult(int(ui::ModalResult::Cancel));
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    QApplication::processEvents();
    if (steps_.empty()) {
        ADD_FAILURE() << "Unscripted modal window: " << dialog.objectName().toStdString();
        dialog.reject();
    } else {
        // The step leaves the queue before it runs, because it may open another modal window and
        // re-enter this method, which must find the following step in front.
        DialogStep step = std::move(steps_.front());
        steps_.pop_front();
        step(dialog);
    }
    if (!guard)
        return int(ui::ModalResult::Cancel);
    if (dialog.isVisible()) {
        ADD_FAILURE() << "Modal window left open: " << dialog.objectName().toStdString();
        dialog.reject();
    }
    dialog.setAttribute(Qt::WA_ShowModal, wasModal);
    return dialog.result();
}

void ScriptedResponder::beep() {
    ++beeps_;
}

} // namespace support
