#pragma once
// Input given to a form's controls the way a person gives it: key strokes into masked edits, text
// committed as an input method commits it into other edits and text boxes, a pick in a list, a
// click on a check box. The form's own key handling and checks run as they do for typed input.

#include <QString>

class QWidget;

namespace typed {

// Replaces the control's text: select all and delete by keys, then the text in one commit ("\n"
// starts a new line of a text box). In a masked edit only the letters and digits are typed, key by
// key; the mask adds the rest.
void replaceText(QWidget& control, const QString& text);

// Picks the drop-down entry with exactly this text; throws when the list has none.
void pick(QWidget& control, const QString& text);

// Clicks the check box when it is not already in the wanted state.
void setChecked(QWidget& control, bool checked);

} // namespace typed
