#pragma once
// A datetime format model split into its elements, as Oracle reads it: the longest element name
// wins ("DDD" before "DD", "MONTH" before "MON"), quoted text and punctuation stand for
// themselves, and anything else fails with ORA-01821.

#include <QList>
#include <QString>

namespace db::embedded {

struct DateModelElement {
    QString name;          // upper-case element ("MONTH", "A.M.", "Y,YYY"), empty for text
    QString written;       // the element as the model writes it, whose case the output follows
    QString literal;       // quoted text or punctuation
    bool fillMode = false; // FM in force: no padding blanks, no leading zeros
    bool ordinal = false;  // a "TH" suffix follows the number
    bool ordinalLower = false;
};

QList<DateModelElement> splitDateModel(const QString& model);

[[noreturn]] void dateFormatNotRecognized();

} // namespace db::embedded
