// TO_CHAR(date, model) and TO_DATE(text, model), with English names.

#include "db/embedded/DateModel.h"
#include "db/embedded/OracleFormats.h"

#include "db/DatabaseError.h"
#include "db/WallClock.h"

#include <tuple>

namespace db::embedded {

namespace {

// Indexed by month minus one. MON uses the first three letters, and parseDate compares against the
// same table.
const char* const monthNames[] = {"JANUARY", "FEBRUARY", "MARCH",     "APRIL",   "MAY",      "JUNE",
                                  "JULY",    "AUGUST",   "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};
// Monday comes first because QDate::dayOfWeek() counts from Monday as 1; the index is that number
// minus one.
const char* const dayNames[] = {"MONDAY", "TUESDAY", "WEDNESDAY", "THURSDAY", "FRIDAY", "SATURDAY", "SUNDAY"};
const char* const romanMonths[] = {"I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX", "X", "XI", "XII"};
// The blank entry 0 lets a number serve as its own index.
const char* const units[] = {"",         "ONE",     "TWO",     "THREE",     "FOUR",     "FIVE",    "SIX",
                             "SEVEN",    "EIGHT",   "NINE",    "TEN",       "ELEVEN",   "TWELVE",  "THIRTEEN",
                             "FOURTEEN", "FIFTEEN", "SIXTEEN", "SEVENTEEN", "EIGHTEEN", "NINETEEN"};
// Indexed by the tens digit. The first two entries are blank because spelled() takes numbers below
// 20 from units.
const char* const tens[] = {"", "", "TWENTY", "THIRTY", "FORTY", "FIFTY", "SIXTY", "SEVENTY", "EIGHTY", "NINETY"};

// 1 to 99 in English words: "TWENTY-SIX".
QString spelled(int n) {
    if (n < 20)
        return QLatin1String(units[n]);
    // 40 has no units digit and stays "FORTY"; 26 gives tens[2], a hyphen and units[6].
    return QLatin1String(tens[n / 10]) + (n % 10 ? QLatin1Char('-') + QLatin1String(units[n % 10]) : QString());
}

// A year as it is read aloud: 2026 "TWENTY TWENTY-SIX", 1900 "NINETEEN HUNDRED", 2000 "TWO THOUSAND",
// 2005 "TWO THOUSAND FIVE". Years whose wording is not settled (1905, three-digit years) are
// refused rather than written in a wording that may differ from Oracle's.
QString spelledYear(int year) {
    const int high = year / 100, low = year % 100;
    // The refusal throws and never returns, so the code below can rely on at least four digits.
    if (high < 10)
        dateFormatNotRecognized();
    // 2000 splits into 20 and 0, and 20 / 10 gives "TWO THOUSAND"; 1900 splits into 19 and 0, and
    // since 19 is no multiple of ten it reads "NINETEEN HUNDRED".
    if (low == 0)
        return high % 10 == 0 ? spelled(high / 10) + QLatin1String(" THOUSAND")
                              : spelled(high) + QLatin1String(" HUNDRED");
    if (low < 10 && high % 10 == 0)
        return spelled(high / 10) + QLatin1String(" THOUSAND ") + spelled(low);
    // What is left with a low part of 1 to 9 is a year such as 1905; from 10 up the two halves are
    // simply read in turn, 2010 as "TWENTY TEN".
    if (low < 10)
        dateFormatNotRecognized();
    return spelled(high) + QLatin1Char(' ') + spelled(low);
}

// Names take the case of the element as written: "MON" JAN, "Mon" Jan, "mon" jan.
QString inCaseOf(const QString& upper, const QString& written) {
    // Only letters decide the case, so the dots of "a.m." do not count. The element must contain
    // at least one letter, or at(0) below has nothing to read.
    QString letters;
    for (QChar c : written) {
        if (c.isLetter())
            letters += c;
    }
    if (letters.at(0).isLower())
        return upper.toLower();
    if (letters.size() < 2 || letters.at(1).isUpper())
        return upper;
    // Capitalizes each run of letters, not just the first: "Year" turns "TWENTY-SIX" into
    // "Twenty-Six", and "A.m." still yields "A.M." because each letter follows a dot or the start.
    QString out = upper.toLower();
    for (int i = 0; i < out.size(); ++i) {
        if (i == 0 || !out.at(i - 1).isLetter())
            out[i] = out.at(i).toUpper();
    }
    return out;
}

QString ordinalSuffix(qint64 n, bool lower) {
    const int lastTwo = int(n % 100);
    const int last = int(n % 10);
    // The teens are tested before the last digit, so 11, 12 and 13 take TH while 21, 22 and 23
    // take ST, ND and RD. For 112 the last two digits are 12, which gives TH.
    const char* suffix = (lastTwo >= 11 && lastTwo <= 13) ? "TH"
                         : last == 1                      ? "ST"
                         : last == 2                      ? "ND"
                         : last == 3                      ? "RD"
                                                          : "TH";
    const QString s = QLatin1String(suffix);
    return lower ? s.toLower() : s;
}

// A number element: zero-padded to its width, or without leading zeros in fill mode.
QString number(const DateModelElement& e, qint64 value, int width) {
    // With width 2 the value 7 becomes "07", or "7" in fill mode. The width is a minimum, so a
    // longer value is not cut.
    QString out = e.fillMode ? QString::number(value) : QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
    if (e.ordinal)
        out += ordinalSuffix(value, e.ordinalLower);
    return out;
}

// Pads with blanks on the right to the longest name of its kind, so that columns line up: 9 for
// SEPTEMBER and WEDNESDAY, 4 for VIII. Fill mode leaves the blanks out.
QString name(const DateModelElement& e, const QString& upper, int width) {
    const QString out = inCaseOf(upper, e.written);
    return e.fillMode ? out : out.leftJustified(width);
}

// Years of a DATE are always positive, so a sign position holds a blank.
QString signBlank(const DateModelElement& e) {
    return e.fillMode ? QString() : QStringLiteral(" ");
}

QString element(const DateModelElement& e, const QDateTime& value, const NationalSettings& nls) {
    const QDate d = value.date();
    const QTime t = value.time();
    const QString& n = e.name;
    const int year = d.year();
    int isoYear = 0;
    // The ISO week can belong to a neighbouring year: 1 January 2027 is a Friday and falls in week
    // 53 of 2026, so the IYYY family uses isoYear and not year.
    const int isoWeek = d.weekNumber(&isoYear);
    // Hours 0 and 12 both show as 12 on a twelve-hour clock; 13 shows as 1.
    const int hour12 = t.hour() % 12 == 0 ? 12 : t.hour() % 12;
    // Each row holds the element's name, its value and its zero-padded width. Names are compared
    // whole, so the order of the rows does not matter. CC rounds up, putting 2000 in century 20
    // and 2001 in 21. WW and W count blocks of seven days from the first of the year or month,
    // whatever the weekday: day 8 starts week 2. Q maps March to (3 + 2) / 3 = 1 and April to 2.
    const std::initializer_list<std::tuple<const char*, qint64, int>> numbers = {
        {"YYYY", year, 4},
        {"RRRR", year, 4},
        {"YYY", year % 1000, 3},
        {"YY", year % 100, 2},
        {"RR", year % 100, 2},
        {"Y", year % 10, 1},
        {"IYYY", isoYear, 4},
        {"IYY", isoYear % 1000, 3},
        {"IY", isoYear % 100, 2},
        {"I", isoYear % 10, 1},
        {"CC", (year + 99) / 100, 2},
        {"Q", (d.month() + 2) / 3, 1},
        {"MM", d.month(), 2},
        {"WW", (d.dayOfYear() - 1) / 7 + 1, 2},
        {"IW", isoWeek, 2},
        {"W", (d.day() - 1) / 7 + 1, 1},
        {"DDD", d.dayOfYear(), 3},
        {"DD", d.day(), 2},
        {"D", d.dayOfWeek() % 7 + 1, 1}, // Sunday is the first day of the week
        {"J", d.toJulianDay(), 7},
        {"HH24", t.hour(), 2},
        {"HH12", hour12, 2},
        {"HH", hour12, 2},
        {"MI", t.minute(), 2},
        {"SS", t.second(), 2},
        {"SSSSS", t.msecsSinceStartOfDay() / 1000, 5},
    };
    for (const auto& [elementName, v, width] : numbers) {
        if (n == QLatin1String(elementName))
            return number(e, v, width);
    }
    if (n == QLatin1String("SYYYY"))
        return signBlank(e) + number(e, year, 4);
    if (n == QLatin1String("SCC"))
        return signBlank(e) + number(e, (year + 99) / 100, 2);
    if (n == QLatin1String("Y,YYY"))
        return QString::number(year / 1000) + QLatin1Char(',') +
               QStringLiteral("%1").arg(year % 1000, 3, 10, QLatin1Char('0'));
    if (n == QLatin1String("YEAR"))
        return inCaseOf(spelledYear(year), e.written);
    if (n == QLatin1String("SYEAR"))
        return signBlank(e) + inCaseOf(spelledYear(year), e.written);
    if (n == QLatin1String("MONTH"))
        return name(e, QLatin1String(monthNames[d.month() - 1]), 9);
    if (n == QLatin1String("MON"))
        return name(e, QLatin1String(monthNames[d.month() - 1]).left(3), 3);
    if (n == QLatin1String("RM"))
        return name(e, QLatin1String(romanMonths[d.month() - 1]), 4);
    if (n == QLatin1String("DAY"))
        return name(e, QLatin1String(dayNames[d.dayOfWeek() - 1]), 9);
    if (n == QLatin1String("DY"))
        return name(e, QLatin1String(dayNames[d.dayOfWeek() - 1]).left(3), 3);
    // Either spelling only marks the place: the hour decides which half of the day is printed, so
    // "PM" in the model prints AM at 9 o'clock.
    if (n == QLatin1String("AM") || n == QLatin1String("PM"))
        return inCaseOf(t.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM"), e.written);
    if (n == QLatin1String("A.M.") || n == QLatin1String("P.M."))
        return inCaseOf(t.hour() < 12 ? QStringLiteral("A.M.") : QStringLiteral("P.M."), e.written);
    if (n == QLatin1String("AD") || n == QLatin1String("BC"))
        return inCaseOf(QStringLiteral("AD"), e.written);
    if (n == QLatin1String("A.D.") || n == QLatin1String("B.C."))
        return inCaseOf(QStringLiteral("A.D."), e.written);
    if (n == QLatin1String("X"))
        return nls.decimalSeparator;
    if (n == QLatin1String("FX"))
        return QString(); // exact matching concerns only reading text
    // splitDateModel also accepts elements a DATE cannot serve, such as TZH or FF3; they match
    // nothing above and end here with ORA-01821.
    dateFormatNotRecognized();
}

} // namespace

QString formatDate(const QDateTime& value, const QString& model, const NationalSettings& nls) {
    QString out;
    // An element without a name is quoted text or punctuation and is copied as it stands.
    for (const DateModelElement& e : splitDateModel(model))
        out += e.name.isEmpty() ? e.literal : element(e, value, nls);
    return out;
}

QDateTime parseDate(const QString& text, const QString& model) {
    const QDate today = QDate::currentDate();
    // Parts the model or the text does not supply keep these values: the current year and month,
    // day 1, midnight. "14:30" read with HH24:MI therefore falls on the first of this month.
    int year = today.year(), month = today.month(), day = 1, hour = 0, minute = 0, second = 0;
    bool pm = false, twelveHour = false;
    int pos = 0;
    // Reads one to maxDigits digits at pos and moves past them, so "7/4" works with MM/DD although
    // each number has one digit. Without any digit it throws ORA-01858. At most four digits are
    // asked for, so toInt cannot overflow.
    auto number = [&](int maxDigits) {
        const int start = pos;
        while (pos < text.size() && pos - start < maxDigits && text.at(pos).isDigit())
            ++pos;
        if (pos == start)
            throw DatabaseError::oracle(
                1858, QStringLiteral("a non-numeric character was found where a numeric was expected"));
        return text.mid(start, pos - start).toInt();
    };
    for (const DateModelElement& e : splitDateModel(model)) {
        // Ordinal suffixes can be written but not read back, so a model with one is refused even
        // when the text has already run out.
        if (e.ordinal)
            dateFormatNotRecognized();
        // Text shorter than the model is accepted: "2024-05" with YYYY-MM-DD stops before the
        // second hyphen and gives 1 May 2024.
        if (pos >= text.size())
            break;
        const QString& n = e.name;
        if (n.isEmpty()) {
            if (text.mid(pos, e.literal.size()) == e.literal || !text.at(pos).isLetterOrNumber())
                pos += text.mid(pos, e.literal.size()) == e.literal ? e.literal.size() : 1;
            else
                throw DatabaseError::oracle(1861, QStringLiteral("literal does not match format string"));
        } else if (n == QLatin1String("YYYY") || n == QLatin1String("RRRR")) {
            year = number(4);
        } else if (n == QLatin1String("YY") || n == QLatin1String("RR")) {
            year = 2000 + number(2);
            // RR picks the century around 2050: 49 stays 2049, while 50 becomes 2050 and then
            // 1950. YY stays in the 2000s.
            if (n == QLatin1String("RR") && year >= 2050)
                year -= 100;
        } else if (n == QLatin1String("MM")) {
            month = number(2);
        } else if (n == QLatin1String("MON") || n == QLatin1String("MONTH")) {
            // Holds the month as 1 to 12; 0 means no match yet and also keeps the loop running.
            int found = 0;
            for (int m = 0; m < 12 && !found; ++m) {
                const QString name = QString::fromLatin1(monthNames[m]);
                const QString want = n == QLatin1String("MON") ? name.left(3) : name;
                if (text.mid(pos, want.size()).compare(want, Qt::CaseInsensitive) == 0) {
                    found = m + 1;
                    pos += want.size();
                }
            }
            if (!found)
                throw DatabaseError::oracle(1843, QStringLiteral("not a valid month"));
            month = found;
        } else if (n == QLatin1String("DD")) {
            day = number(2);
        } else if (n == QLatin1String("HH24")) {
            hour = number(2);
        } else if (n == QLatin1String("HH") || n == QLatin1String("HH12")) {
            hour = number(2);
            twelveHour = true;
        } else if (n == QLatin1String("MI")) {
            minute = number(2);
        } else if (n == QLatin1String("SS")) {
            second = number(2);
        } else if (n == QLatin1String("AM") || n == QLatin1String("PM")) {
            pm = text.mid(pos, 2).compare(QLatin1String("PM"), Qt::CaseInsensitive) == 0;
            pos += 2;
        } else {
            dateFormatNotRecognized();
        }
    }
    // Blanks after the last element are tolerated; anything else left over is an error.
    if (text.mid(pos).trimmed().size() > 0)
        throw DatabaseError::oracle(1830,
                                    QStringLiteral("date format picture ends before converting entire input string"));
    // Done after the loop because AM or PM may stand before or after the hour in the model. 12 AM
    // becomes 0, 12 PM becomes 12 and 7 PM becomes 19. With HH24 the marker has no effect.
    if (twelveHour)
        hour = hour % 12 + (pm ? 12 : 0);
    if (month < 1 || month > 12)
        throw DatabaseError::oracle(1843, QStringLiteral("not a valid month"));
    // The first of the month serves only to find the month's length, 29 for February 2024. The
    // month has to be checked before this, since a date with month 13 would be invalid and have no
    // length.
    const QDate date(year, month, 1);
    if (day < 1 || day > date.daysInMonth())
        throw DatabaseError::oracle(1847, QStringLiteral("day of month must be between 1 and last day of month"));
    // Only upper limits are tested here and below, because number() reads digits alone and cannot
    // return a negative value.
    if (hour > 23)
        throw DatabaseError::oracle(1850, QStringLiteral("hour must be between 0 and 23"));
    if (minute > 59)
        throw DatabaseError::oracle(1851, QStringLiteral("minutes must be between 0 and 59"));
    if (second > 59)
        throw DatabaseError::oracle(1852, QStringLiteral("seconds must be between 0 and 59"));
    return wallClock(QDate(year, month, day), QTime(hour, minute, second));
}

} // namespace db::embedded
