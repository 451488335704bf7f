#pragma once
// Answers the message boxes, modal windows and beeps of the code under test from a script, and
// records them. Installed for its lifetime; construct one per test (or in a fixture).
//
//     support::ScriptedResponder responder;
//     responder.answerNext(ui::ModalResult::Yes);               // the next box with a choice
//     responder.onNextDialog([](QDialog& d) { d.accept(); });  // the next modal window
//     ... run the code ...
//     EXPECT_EQ(responder.messages().at(0).text, "...");
//
// A box with only an OK button needs no script and takes none: it is answered OK. A box with a
// choice or a modal window that nothing was scripted for fails the test and is answered Cancel.

#include "ui/MessageHub.h"

#include <QString>

#include <deque>
#include <functional>
#include <vector>

namespace support {

class ScriptedResponder : public ui::ModalResponder {
public:
    using DialogStep = std::function<void(QDialog&)>;

    ScriptedResponder();
    ~ScriptedResponder() override;
    ScriptedResponder(const ScriptedResponder&) = delete;
    ScriptedResponder& operator=(const ScriptedResponder&) = delete;

    void answerNext(ui::ModalResult result);
    // The step runs with the dialog shown; it drives it (QTest keys and clicks) and should close it.
    void onNextDialog(DialogStep step);

    const std::vector<ui::Message>& messages() const { return messages_; }
    // Object names of the windows shown modally, in order.
    const std::vector<QString>& dialogs() const { return dialogs_; }
    int beeps() const { return beeps_; }
    void clear();

    ui::ModalResult answer(const ui::Message& message) override;
    int runModal(QDialog& dialog) override;
    void beep() override;

private:
    ui::ModalResponder* previous_;
    std::deque<ui::ModalResult> answers_;
    std::deque<DialogStep> steps_;
    std::vector<ui::Message> messages_;
    std::vector<QString> dialogs_;
    int beeps_ = 0;
};

} // namespace support
