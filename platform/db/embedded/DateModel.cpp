#include "db/embedded/DateModel.h"

#include "db/DatabaseError.h"

namespace db::embedded {

namespace {

// Every element Oracle knows, longest first among those that share a start, so that a model is
// cut where Oracle cuts it. Elements a DATE cannot serve (time zones, fractions of a second) and
// those that follow settings this server does not keep (DL, DS, TS, E, EE) are listed too, so
// that they fail as a whole rather than being read as shorter elements.
const char* const elementNames[] = {
    "SSSSS", "SYYYY", "SYEAR", "Y,YYY", "MONTH", "A.D.", "B.C.", "A.M.", "P.M.", "HH24", "HH12", "IYYY", "RRRR", "YYYY",
    "YEAR",  "FF1",   "FF2",   "FF3",   "FF4",   "FF5",  "FF6",  "FF7",  "FF8",  "FF9",  "TZD",  "TZH",  "TZM",  "TZR",
    "DDD",   "IYY",   "MON",   "DAY",   "SCC",   "YYY",  "AD",   "BC",   "AM",   "PM",   "CC",   "DD",   "DY",   "DL",
    "DS",    "TS",    "EE",    "FF",    "FM",    "FX",   "HH",   "IW",   "IY",   "MI",   "MM",   "RM",   "RR",   "SS",
    "WW",    "YY",    "D",     "E",     "I",     "J",    "Q",    "W",    "X",    "Y"};

const char* const numericElements[] = {"SSSSS", "SYYYY", "Y,YYY", "HH24", "HH12", "IYYY", "RRRR", "YYYY", "DDD", "IYY",
                                       "SCC",   "YYY",   "CC",    "DD",   "HH",   "IW",   "IY",   "MI",   "MM",  "RR",
                                       "SS",    "WW",    "YY",    "D",    "I",    "J",    "Q",    "W",    "Y"};

bool isNumeric(const QString& name) {
    for (const char* e : numericElements) {
        if (name == QLatin1String(e))
            return true;
    }
    return false;
}

bool isPunctuation(QChar c) {
    return QStringLiteral(" -/,.;:").contains(c);
}

} // namespace

void dateFormatNotRecognized() {
    throw DatabaseError::oracle(1821, QStringLiteral("date format not recognized"));
}

QList<DateModelElement> splitDateModel(const QString& model) {
    QList<DateModelElement> elements;
    bool fillMode = false;
    int i = 0;
    while (i < model.size()) {
        const QChar c = model.at(i);
        DateModelElement element;
        if (c == QLatin1Char('"')) {
            const int end = model.indexOf(QLatin1Char('"'), i + 1);
            if (end < 0)
                dateFormatNotRecognized();
            element.literal = model.mid(i + 1, end - i - 1);
            elements.append(element);
            i = end + 1;
            continue;
        }
        if (isPunctuation(c)) {
            element.literal = c;
            elements.append(element);
            ++i;
            continue;
        }
        for (const char* e : elementNames) {
            const QLatin1String name(e);
            if (model.mid(i, name.size()).compare(name, Qt::CaseInsensitive) == 0) {
                element.name = name;
                element.written = model.mid(i, name.size());
                i += name.size();
                break;
            }
        }
        if (element.name.isEmpty())
            dateFormatNotRecognized();
        if (element.name == QLatin1String("FM")) {
            fillMode = !fillMode; // each FM switches fill mode for the elements after it
            continue;
        }
        if (isNumeric(element.name) && model.mid(i, 2).compare(QLatin1String("TH"), Qt::CaseInsensitive) == 0) {
            element.ordinal = true;
            element.ordinalLower = model.at(i).isLower();
            i += 2;
        }
        element.fillMode = fillMode;
        elements.append(element);
    }
    return elements;
}

} // namespace db::embedded
