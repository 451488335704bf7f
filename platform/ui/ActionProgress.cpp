#include "ui/ActionProgress.h"

#include "ui/MessageHub.h"

#include <algorithm>

#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace ui {

namespace {

// A wait cursor alone tells little past this; the box comes then.
constexpr qint64 boxDelayMs = 500;
// Checkpoints come every few tens of milliseconds while work goes on; a longer silence means the
// action waited for the person (a modal window), and the next work is a new stretch.
constexpr qint64 waitedMs = 1000;

bool isUserInput(QEvent::Type type) {
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

// The innermost action running now; actions nest when a modal window of one starts another.
ActionProgress* running = nullptr;

} // namespace

ActionProgress::ActionProgress(QWidget* window, BusyTexts texts)
    : window_(window), texts_(std::move(texts)), outer_(running), watching_([this] { return checkpoint(); }) {
    running = this;
}

ActionProgress::~ActionProgress() {
    running = outer_;
    if (box_) {
        box_->hide();
        box_->deleteLater();
    }
}

void ActionProgress::cancel() {
    cancelled_ = true;
}

void ActionProgress::step(const QString& what, qint64 done, qint64 total) {
    ActionProgress* action = running;
    if (!action)
        return;
    action->stepText_ = what;
    action->stepDone_ = done;
    action->stepTotal_ = total;
    if (action->box_)
        action->showStep();
    if (ModalResponder* responder = modalResponder())
        responder->busyProgress(what, done, total);
}

void ActionProgress::showStep() {
    auto* bar = box_->findChild<QProgressBar*>(QStringLiteral("ProgressBar"));
    auto* stage = box_->findChild<QLabel*>(QStringLiteral("StepText"));
    if (!bar || !stage || stepText_.isEmpty())
        return;
    const bool known = stepTotal_ > 0;
    // QProgressBar counts in int; a large whole is shown in thousandths, which the bar cannot tell apart.
    bar->setRange(0, known ? 1000 : 0);
    bar->setValue(known ? int(std::clamp<qint64>(stepDone_ * 1000 / stepTotal_, 0, 1000)) : 0);
    stage->setText(stepText_);
    bar->show();
    stage->show();
}

bool ActionProgress::checkpoint() {
    if (handlingEvents_)
        return !cancelled_; // a statement run by an event handled below
    if (!lastCall_.isValid() || lastCall_.elapsed() > waitedMs) {
        stretch_.start();
        boxOffered_ = false;
    }
    lastCall_.start();
    if (!boxOffered_ && stretch_.elapsed() >= boxDelayMs && !cancelled_) {
        boxOffered_ = true;
        showBox();
    }
    handlingEvents_ = true;
    QCoreApplication::instance()->installEventFilter(this);
    QCoreApplication::processEvents();
    QCoreApplication::instance()->removeEventFilter(this);
    handlingEvents_ = false;
    return !cancelled_;
}

void ActionProgress::showBox() {
    if (!box_) {
        box_ = new QDialog(window_);
        box_->setObjectName(QStringLiteral("ActionProgressBox"));
        box_->setWindowTitle(texts_.caption);
        box_->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        auto* text = new QLabel(texts_.text, box_);
        auto* stage = new QLabel(box_);
        stage->setObjectName(QStringLiteral("StepText"));
        stage->hide();
        auto* bar = new QProgressBar(box_);
        bar->setObjectName(QStringLiteral("ProgressBar"));
        bar->setTextVisible(false);
        bar->setMinimumWidth(240);
        bar->hide();
        auto* cancel = new QPushButton(texts_.cancel, box_);
        cancel->setObjectName(QStringLiteral("B_Cancelar"));
        auto* buttons = new QHBoxLayout;
        buttons->addStretch();
        buttons->addWidget(cancel);
        buttons->addStretch();
        auto* layout = new QVBoxLayout(box_);
        layout->addWidget(text);
        layout->addWidget(stage);
        layout->addWidget(bar);
        layout->addLayout(buttons);
        // Esc in the box rejects it, as a click on its button does.
        connect(box_, &QDialog::rejected, this, &ActionProgress::cancel);
        connect(cancel, &QPushButton::clicked, this, &ActionProgress::cancel);
    }
    showStep();
    showBusy(*box_);
}

bool ActionProgress::inBox(const QWidget* widget) const {
    return box_ && (widget == box_ || box_->isAncestorOf(widget));
}

bool ActionProgress::eventFilter(QObject* watched, QEvent* event) {
    // Input reaches windows as events sent to their widgets; the window system's own objects
    // pass it on to them.
    const auto* widget = qobject_cast<const QWidget*>(watched);
    if (!widget)
        return false;
    if (event->type() == QEvent::Close && widget == window_) {
        // The window stays until the action is over; the action stops at once.
        closeRequested_ = true;
        cancel();
        event->ignore();
        return true;
    }
    if (!isUserInput(event->type()) || inBox(widget))
        return false;
    if (event->type() == QEvent::KeyPress && static_cast<const QKeyEvent*>(event)->key() == Qt::Key_Escape)
        cancel();
    return true;
}

} // namespace ui
