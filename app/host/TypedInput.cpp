#include "app/host/TypedInput.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <stdexcept>

namespace typed {

namespace {

std::runtime_error unusable(const QWidget& control, const QString& what) {
    return std::runtime_error(
        QStringLiteral("the control %1 (%2) %3")
            .arg(control.objectName(), QString::fromLatin1(control.metaObject()->className()), what)
            .toStdString());
}

// The widget that takes the key strokes: the control itself, or the line edit inside a composite one.
QWidget& editorOf(QWidget& control) {
    if (qobject_cast<QLineEdit*>(&control) || qobject_cast<QPlainTextEdit*>(&control) ||
        qobject_cast<QTextEdit*>(&control))
        return control;
    if (auto* inner = control.findChild<QLineEdit*>())
        return *inner;
    throw unusable(control, QStringLiteral("takes no typed text"));
}

void stroke(QWidget& target, int key, Qt::KeyboardModifiers modifiers, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(&target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(&target, &release);
}

int keyOf(QChar character) {
    if (character.isLetterOrNumber() && character.unicode() < 0x80)
        return character.toUpper().unicode();
    // Qt's codes for Latin-1 punctuation and blanks are the characters themselves.
    return character.unicode() < 0x100 ? int(character.unicode()) : int(Qt::Key_unknown);
}

} // namespace

void replaceText(QWidget& control, const QString& text) {
    QWidget& editor = editorOf(control);
    stroke(editor, Qt::Key_A, Qt::ControlModifier);
    stroke(editor, Qt::Key_Delete, Qt::NoModifier);
    auto* line = qobject_cast<QLineEdit*>(&editor);
    if (line && !line->inputMask().isEmpty()) {
        // The mask judges every key, and its text is a few characters long.
        for (const QChar character : text)
            if (character.isLetterOrNumber())
                stroke(editor, keyOf(character), Qt::NoModifier, QString(character));
        return;
    }
    // An edit lays its whole text out again after every key, so a long text typed key by key takes
    // time that grows with the square of its length. An input method hands its text over in one
    // commit, which the edit inserts and lays out once; line breaks become new lines of a text box.
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(&editor, &commit);
}

void pick(QWidget& control, const QString& text) {
    auto* combo = qobject_cast<QComboBox*>(&control);
    if (!combo)
        throw unusable(control, QStringLiteral("is no drop-down list"));
    const int index = combo->findText(text, Qt::MatchExactly);
    if (index < 0)
        throw unusable(control, QStringLiteral("has no entry \"%1\"").arg(text));
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

void setChecked(QWidget& control, bool checked) {
    auto* box = qobject_cast<QAbstractButton*>(&control);
    if (!box || !box->isCheckable())
        throw unusable(control, QStringLiteral("is no check box"));
    if (box->isChecked() != checked)
        box->click();
}

} // namespace typed
