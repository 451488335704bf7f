#pragma once
// Lets a window see every key pressed in any of its controls before that control does, so that a
// form-wide key rule (Enter moves on) applies whatever has the focus.

#include <QObject>

#include <functional>

class QKeyEvent;
class QWidget;

namespace ui {

class KeyPreview : public QObject {
    Q_OBJECT
public:
    // handler returns true to keep the key from the focused control. It runs inside the guard; when
    // it fails, the key goes on to the control.
    using Handler = std::function<bool(QKeyEvent&)>;

    // Owned by window; stops previewing when the window goes.
    KeyPreview(QWidget* window, Handler handler);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window_;
    Handler handler_;
};

} // namespace ui
