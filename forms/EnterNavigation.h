#pragma once
// The Enter rule every base form of the module applies to the keys it previews: Enter moves on like
// Tab and never reaches an ordinary control; in the data-aware grid it selects the next column
// (wrapping to the first) and still reaches the grid; in a multi-line text box it is left alone so
// it starts a new line. Grids and text boxes of other kinds count as ordinary controls.

#include <QChar>

#include <functional>

class QWidget;

// key is cleared when the focused control must not receive it. moveToNextControl moves the focus
// as Tab would (a form's focusNextChild).
void applyEnterRule(QChar& key, QWidget* focused, const std::function<void()>& moveToNextControl);

// The forms' keyboard preview: keyPress sees every character typed anywhere in form before the
// focused control does; a key it clears does not reach the control.
void previewTypedCharacters(QWidget* form, std::function<void(QChar& key)> keyPress);
