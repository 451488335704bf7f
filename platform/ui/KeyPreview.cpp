#include "ui/KeyPreview.h"

#include "ui/Guard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace ui {

KeyPreview::KeyPreview(QWidget* window, Handler handler)
    : QObject(window), window_(window), handler_(std::move(handler)) {
    qApp->installEventFilter(this);
}

bool KeyPreview::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    auto* target = static_cast<QWidget*>(watched);
    // A key the focused control ignores travels up to its parents; only its first delivery counts.
    if (target != QApplication::focusWidget())
        return false;
    if (target != window_ && !window_->isAncestorOf(target))
        return false;
    bool consumed = false;
    guarded([&] { consumed = handler_(*static_cast<QKeyEvent*>(event)); });
    return consumed;
}

} // namespace ui
