/*
 * Pure functions from one string to a new one; they share no state, and the caller's text is never
 * changed.
 */
#include "lookup/SearchText.h"

QString trimmedText(const QString& text) {
    int first = 0;
    int last = text.size();
    // When every character is a blank, first reaches last, the second loop has nothing to do and
    // the result is empty.
    while (first < last && text.at(first).unicode() <= 32)
        ++first;
    while (last > first && text.at(last - 1).unicode() <= 32)
        --last;
    return text.mid(first, last - first);
}

QString raisedLatinLetters(const QString& text) {
    QString raised = text;
    for (QChar& c : raised) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    }
    return raised;
}

QString quotedName(const QString& name) {
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}
