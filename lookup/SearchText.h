#pragma once
// Small text rules the lookup dialogs share when they turn what the user typed or clicked into a
// search value or a piece of a statement.

#include <QString>

// Without the blanks and control characters (every character up to code 32) at either end.
QString trimmedText(const QString& text);

// Only the letters a to z raised; accented letters keep the case they were typed in.
QString raisedLatinLetters(const QString& text);

// A column name for generated statement text: between double quotes, every double quote doubled.
QString quotedName(const QString& name);
