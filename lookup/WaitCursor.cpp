#include "lookup/WaitCursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace lookup {

// A program without a screen (a console tool, a benchmark on a bare core application) has no cursor.
WaitCursor::WaitCursor() : shown_(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
    if (shown_)
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

WaitCursor::~WaitCursor() {
    if (shown_)
        QGuiApplication::restoreOverrideCursor();
}

} // namespace lookup
