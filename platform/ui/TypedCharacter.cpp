#include "ui/TypedCharacter.h"

#include <QKeyEvent>

namespace ui {

namespace {
// Whether a line edit inserts the key's text. It also takes characters that do not print: format
// characters (joiners, direction marks), private-use ones and a pair of surrogates.
bool editTypes(const QString& text) {
    const QChar c = text.at(0);
    return c.isPrint() || c.category() == QChar::Other_Format || c.category() == QChar::Other_PrivateUse ||
           (c.isHighSurrogate() && text.size() > 1 && text.at(1).isLowSurrogate());
}
} // namespace

QChar typedCharacter(const QKeyEvent& event) {
    if (event.matches(QKeySequence::Copy))
        return QChar(chars::CtrlC);
    if (event.matches(QKeySequence::Paste))
        return QChar(chars::CtrlV);
    if (event.matches(QKeySequence::Cut))
        return QChar(chars::CtrlX);
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    const bool ctrl = modifiers & Qt::ControlModifier;
    const bool alt = modifiers & Qt::AltModifier;
    switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return ctrl || alt ? QChar() : QChar(chars::Enter);
    case Qt::Key_Backspace:
        return QChar(chars::Backspace);
    case Qt::Key_Escape:
        return QChar(chars::Escape);
    default:
        break;
    }
    if (ctrl && !alt) {
        if (event.key() >= Qt::Key_A && event.key() <= Qt::Key_Z)
            return QChar(char16_t(event.key() - Qt::Key_A + 1));
        return {};
    }
    if (alt)
        return {};
    const QString text = event.text();
    if (text.isEmpty() || !editTypes(text))
        return {};
    return text.at(0);
}

} // namespace ui
