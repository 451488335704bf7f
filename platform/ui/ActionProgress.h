#pragma once
// Keeps the windows answering while a user action does long database work on the user-interface
// thread, and lets the person give that work up. For its lifetime it is the statement progress
// handler (db/StatementProgress.h): whenever a driver asks, the pending events are handled, so
// windows repaint and timers fire, while the person's input is kept from starting anything else.
// Only Esc, the action's window's close box and the box below get through, and each gives the
// running step up: the driver then stops its statement and throws db::StatementCancelled, which
// the action turns into a silent end.
//
// Once a stretch of work has gone on for half a second, a small box over the action's window says
// what runs and offers a button that gives it up (shown through the message hub). A modal showing
// of the action (a message, the print dialog, the preview) hides the box, and no handler runs while
// it waits for the person.
//
// Work that knows its whole (products read, pages made, pages handed to the spooler) says how far it
// is with ActionProgress::step(); the innermost running action's box then shows a bar and that text,
// and the message hub's responder hears it too (a terminal's progress line).

#include "db/StatementProgress.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>

class QDialog;
class QWidget;

namespace ui {

// The box's texts, in the person's language.
struct BusyTexts {
    QString caption; // what runs, as its window is titled
    QString text;
    QString cancel; // the button that gives the step up
};

class ActionProgress : public QObject {
    Q_OBJECT
public:
    // The box stands over window; closing window while the action runs gives the action up.
    ActionProgress(QWidget* window, BusyTexts texts);
    ~ActionProgress() override;
    ActionProgress(const ActionProgress&) = delete;
    ActionProgress& operator=(const ActionProgress&) = delete;

    // Gives the running step up: the statement running now, or the next one, stops.
    void cancel();
    bool cancelled() const { return cancelled_; }
    // The window was closed while the action ran: its owner closes it once the action is over.
    bool closeRequested() const { return closeRequested_; }

    // How far the running action's current stage is: done of total, what tells what is counted
    // ("Produtos lidos: 3 de 300"). A total of 0 shows a busy bar with the text. Does nothing when no
    // action runs, so code shared with paths outside an action may call it freely.
    static void step(const QString& what, qint64 done, qint64 total);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool checkpoint();
    void showBox();
    bool inBox(const QWidget* widget) const;

    void showStep();

    QPointer<QWidget> window_;
    BusyTexts texts_;
    QPointer<QDialog> box_;
    QElapsedTimer stretch_;   // since the work went on without waiting for the person
    QElapsedTimer lastCall_;  // since the last checkpoint
    bool boxOffered_ = false; // in this stretch
    bool cancelled_ = false;
    bool closeRequested_ = false;
    bool handlingEvents_ = false;
    QString stepText_; // empty: no stage reported yet
    qint64 stepDone_ = 0;
    qint64 stepTotal_ = 0;
    ActionProgress* outer_ = nullptr; // the action this one runs inside, if any
    // Last: installed once the rest is ready, put back first.
    db::ScopedProgressHandler watching_;
};

} // namespace ui
