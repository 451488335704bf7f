/*
 * Sends messages, modal dialogs, beeps and the busy box either to the installed responder or to
 * Qt. The short helpers build a Message for showMessage; it and showModal first construct a
 * WaitingForPerson, so the busy box is down before either route is taken. Two variables at file
 * level carry the state between calls: the responder and the last busy box. A responder has to be
 * replaced through setModalResponder before it is destroyed, because the next showing or beep goes
 * through the raw pointer.
 */
#include "ui/MessageHub.h"

#include "db/StatementProgress.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include <map>

namespace ui {

namespace {

ModalResponder* currentResponder = nullptr;
// Becomes null by itself when the box is destroyed, so a later showing does not touch a deleted
// dialog.
QPointer<QDialog> busyBox;

// What every modal showing does first: the person is asked, nothing runs behind the window.
class WaitingForPerson {
public:
    // Hiding goes one way: no destructor brings the box back, so it stays down until somebody
    // shows it again.
    WaitingForPerson() : unwatched_(db::ProgressHandler()) {
        if (busyBox)
            busyBox->hide();
    }

private:
    // Lives as long as the WaitingForPerson object, which therefore has to span the whole showing.
    db::ScopedProgressHandler unwatched_;
};

QMessageBox::Icon iconOf(MessageKind kind) {
    switch (kind) {
    case MessageKind::Information:
        return QMessageBox::Information;
    case MessageKind::Warning:
        return QMessageBox::Warning;
    case MessageKind::Error:
        return QMessageBox::Critical;
    case MessageKind::Question:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

ModalResult askPerson(const Message& message) {
    QMessageBox box(iconOf(message.kind), message.caption.isEmpty() ? defaultCaption(message.kind) : message.caption,
                    message.text, QMessageBox::NoButton, QApplication::activeWindow());
    // Maps the buttons to results, because the buttons are custom and the answer is looked up by
    // the one that was clicked.
    std::map<QAbstractButton*, ModalResult> results;
    const auto add = [&](const QString& caption, QMessageBox::ButtonRole role, ModalResult result) {
        results[box.addButton(caption, role)] = result;
    };
    switch (message.buttons) {
    case MessageButtons::Ok:
        add(QStringLiteral("OK"), QMessageBox::AcceptRole, ModalResult::Ok);
        break;
    case MessageButtons::OkCancel:
        add(QStringLiteral("OK"), QMessageBox::AcceptRole, ModalResult::Ok);
        add(QStringLiteral("Cancelar"), QMessageBox::RejectRole, ModalResult::Cancel);
        break;
    case MessageButtons::YesNo:
        add(QStringLiteral("&Sim"), QMessageBox::YesRole, ModalResult::Yes);
        add(QStringLiteral("&Não"), QMessageBox::NoRole, ModalResult::No);
        break;
    case MessageButtons::YesNoCancel:
        add(QStringLiteral("&Sim"), QMessageBox::YesRole, ModalResult::Yes);
        add(QStringLiteral("&Não"), QMessageBox::NoRole, ModalResult::No);
        add(QStringLiteral("Cancelar"), QMessageBox::RejectRole, ModalResult::Cancel);
        break;
    }
    box.exec();
    // clickedButton() is null when no button closed the box; null is not a key of the map, so the
    // lookup fails and the fallback below answers.
    const auto found = results.find(box.clickedButton());
    if (found != results.end())
        return found->second;
    // Closed without a button (Esc on a Yes/No box): the box's "no" answer.
    return message.buttons == MessageButtons::YesNo ? ModalResult::No : ModalResult::Cancel;
}

} // namespace

void setModalResponder(ModalResponder* responder) {
    currentResponder = responder;
}

ModalResponder* modalResponder() {
    return currentResponder;
}

QString defaultCaption(MessageKind kind) {
    switch (kind) {
    case MessageKind::Information:
        return QStringLiteral("Informação");
    case MessageKind::Warning:
        return QStringLiteral("Aviso");
    case MessageKind::Error:
        return QStringLiteral("Erro");
    case MessageKind::Question:
        return QStringLiteral("Confirmação");
    }
    return {};
}

ModalResult showMessage(const Message& message) {
    // A named local on purpose: an unnamed temporary would be gone before the message is answered.
    const WaitingForPerson waiting;
    if (currentResponder)
        return currentResponder->answer(message);
    return askPerson(message);
}

void information(const QString& text, const QString& caption) {
    showMessage({MessageKind::Information, text, caption, MessageButtons::Ok});
}

void warning(const QString& text, const QString& caption) {
    showMessage({MessageKind::Warning, text, caption, MessageButtons::Ok});
}

void error(const QString& text, const QString& caption) {
    showMessage({MessageKind::Error, text, caption, MessageButtons::Ok});
}

ModalResult question(const QString& text, const QString& caption, MessageButtons buttons) {
    return showMessage({MessageKind::Question, text, caption, buttons});
}

int showModal(QDialog& dialog) {
    const WaitingForPerson waiting;
    if (currentResponder)
        return currentResponder->runModal(dialog);
    return dialog.exec();
}

// Waits for nobody, so it leaves the busy box and the progress handler alone.
void beep() {
    if (currentResponder)
        currentResponder->beep();
    else
        QApplication::beep();
}

void ModalResponder::busyShown(QDialog& box) {
    box.show();
}

void ModalResponder::busyProgress(const QString&, qint64, qint64) {}

// Remembers the box before showing it, whichever route shows it. A second call replaces the first
// box, and the next modal showing hides just the latest one.
void showBusy(QDialog& box) {
    busyBox = &box;
    if (currentResponder)
        currentResponder->busyShown(box);
    else
        box.show();
}

} // namespace ui
