#pragma once
// The one place through which every message box, every modal showing of a window, every beep and
// the box that says a long step is running pass. In normal use they reach the person at the screen;
// tests install a responder that answers them from a script.
//
// A modal showing waits for the person: meanwhile the box of a running step is hidden and no
// statement progress handler of the action that showed it runs (the modal window's own loop keeps
// the windows answering, and a window such as the preview reads its rows between its own events).

#include <QString>
#include <QtGlobal>

class QDialog;

namespace ui {

// The result of a modal showing. Cancel and Ok coincide with QDialog's Rejected and Accepted, so a
// window closed through its close box or Esc ends with Cancel.
enum class ModalResult : int { Cancel = 0, Ok = 1, Yes = 2, No = 3 };

enum class MessageKind { Information, Warning, Error, Question };
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel };

struct Message {
    MessageKind kind = MessageKind::Information;
    QString text;
    QString caption; // empty: the kind's own caption
    MessageButtons buttons = MessageButtons::Ok;
};

// Answers what would otherwise wait for a person.
class ModalResponder {
public:
    virtual ~ModalResponder() = default;
    virtual ModalResult answer(const Message& message) = 0;
    // Runs the dialog in place of QDialog::exec() and returns its result code.
    virtual int runModal(QDialog& dialog) = 0;
    virtual void beep() = 0;
    // The box of a long running step (ui/ActionProgress.h), not modal: the running step drives it.
    // By default it is shown as it is; a responder without a screen may leave it hidden.
    virtual void busyShown(QDialog& box);
    // How far the running step is (ui::ActionProgress::step); shown in its box whether or not the
    // box is up. By default nothing more.
    virtual void busyProgress(const QString& what, qint64 done, qint64 total);
};

// Not owned. nullptr gives the person back the screen.
void setModalResponder(ModalResponder* responder);
ModalResponder* modalResponder();

// The caption a box of this kind carries when the caller gives none.
QString defaultCaption(MessageKind kind);

ModalResult showMessage(const Message& message);

void information(const QString& text, const QString& caption = {});
void warning(const QString& text, const QString& caption = {});
void error(const QString& text, const QString& caption = {});
ModalResult question(const QString& text, const QString& caption = {}, MessageButtons buttons = MessageButtons::YesNo);

// Shows the dialog modally and returns its result code (compare with ModalResult values).
int showModal(QDialog& dialog);

void beep();

// Shows the box of a running step (hidden again by the next modal showing, or by its owner).
void showBusy(QDialog& box);

} // namespace ui
