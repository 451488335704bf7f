#pragma once
// Staging of a box of numbers, one per line, as a value list under a key of the staging table, the
// way the report filters read them: what is staged, whether the list filters at all, and the text
// the report's header shows for it.

#include <QChar>
#include <QString>

#include <optional>

struct StagedList {
    double useFlag = 0; // 1 when the box held at least one non-blank line, valid or not
    QString header;     // "<Todos>" for an empty box
};

// Clears the key and stages each non-blank line of the text as a number. A line that is no number,
// or whose value the server refuses, is reported to the user ("Campo Inválido: " and the line) and
// skipped; any other failure of the server ends the staging with its error.
StagedList stageNumberList(const QString& lines, qint32 chave);

// A decimal number as typed on the workstation: optional sign, digits, its decimal separator,
// optional exponent, blanks around; no thousands separators.
std::optional<double> readDecimal(const QString& text, QChar decimalSeparator);
