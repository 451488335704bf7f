#pragma once
// The character a key press types, as single-line edits and form key rules see it: Enter is 13,
// Backspace 8, Esc 27, Ctrl with a letter its control code (Ctrl+C 3, Ctrl+V 22, Ctrl+X 24, also
// when the platform binds copy, paste and cut to other keys), otherwise the key's text. Keys that
// type nothing (arrows, Delete, function keys) give a null character.

#include <QChar>

class QKeyEvent;

namespace ui {

namespace chars {
constexpr char16_t CtrlC = 3;
constexpr char16_t Backspace = 8;
constexpr char16_t Enter = 13;
constexpr char16_t CtrlV = 22;
constexpr char16_t CtrlX = 24;
constexpr char16_t Escape = 27;
} // namespace chars

QChar typedCharacter(const QKeyEvent& event);

} // namespace ui
