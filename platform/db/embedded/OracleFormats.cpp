#include "db/embedded/OracleFormats.h"

#include "db/DatabaseError.h"

#include <QRegularExpression>

#include <cmath>

namespace db::embedded {

namespace {

const char* const monthNames[] = {"JANUARY", "FEBRUARY", "MARCH", "APRIL", "MAY", "JUNE", "JULY",
                                  "AUGUST", "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};
const char* const dayNames[] = {"MONDAY", "TUESDAY", "WEDNESDAY", "THURSDAY", "FRIDAY", "SATURDAY", "SUNDAY"};

// Date model elements, longest first so that "HH24" wins over "HH" and "MONTH" over "MON".
const char* const dateElements[] = {"YYYY", "RRRR", "HH24", "HH12", "MONTH", "MON", "DAY", "DY", "YY", "RR",
                                    "DD", "MM", "MI", "SS", "HH", "AM", "PM", "FM", "D"};

struct DateElement {
    QString name;  // upper-case element, or empty for a literal
    QString literal;
};

QList<DateElement> splitDateModel(const QString& model)
{
    QList<DateElement> elements;
    int i = 0;
    while (i < model.size()) {
        const QChar c = model.at(i);
        if (c == QLatin1Char('"')) {
            const int end = model.indexOf(QLatin1Char('"'), i + 1);
            if (end < 0)
                throw DatabaseError::oracle(1821, QStringLiteral("date format not recognized"));
            elements.append({QString(), model.mid(i + 1, end - i - 1)});
            i = end + 1;
            continue;
        }
        if (!c.isLetterOrNumber()) {
            elements.append({QString(), QString(c)});
            ++i;
            continue;
        }
        bool found = false;
        for (const char* e : dateElements) {
            const QLatin1String name(e);
            if (model.mid(i, name.size()).compare(name, Qt::CaseInsensitive) == 0) {
                elements.append({QString(name), QString()});
                i += name.size();
                found = true;
                break;
            }
        }
        if (!found)
            throw DatabaseError::oracle(1821, QStringLiteral("date format not recognized"));
    }
    return elements;
}

QString twoDigits(int v)
{
    return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
}

[[noreturn]] void invalidNumber()
{
    throw DatabaseError::oracle(1722, QStringLiteral("invalid number"));
}

} // namespace

QString canonicalDate(const QDateTime& value)
{
    return value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

bool looksLikeCanonicalDate(const char* s, int n)
{
    static const char shape[] = "0000-00-00 00:00:00";
    if (n != 19)
        return false;
    for (int i = 0; i < 19; ++i) {
        if (shape[i] == '0' ? (s[i] < '0' || s[i] > '9') : s[i] != shape[i])
            return false;
    }
    return true;
}

std::optional<QDateTime> parseCanonicalDate(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    if (!looksLikeCanonicalDate(utf8.constData(), utf8.size()))
        return std::nullopt;
    QDateTime value = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!value.isValid())
        return std::nullopt;
    return value;
}

QString formatNumber(double value, const QString& rawModel, const NationalSettings& nls)
{
    QString model = rawModel.toUpper();
    bool fillMode = false;
    if (model.startsWith(QLatin1String("FM"))) {
        fillMode = true;
        model = model.mid(2);
    }
    enum class Sign { Default, Leading, Trailing };
    Sign sign = Sign::Default;
    if (model.startsWith(QLatin1Char('S'))) {
        sign = Sign::Leading;
        model = model.mid(1);
    } else if (model.endsWith(QLatin1String("MI"))) {
        sign = Sign::Trailing;
        model.chop(2);
    } else if (model.endsWith(QLatin1Char('S'))) {
        sign = Sign::Leading; // Oracle allows S at either end; the sign then leads the digits anyway
        model.chop(1);
    }
    int decimalAt = -1;
    for (int i = 0; i < model.size(); ++i) {
        const QChar c = model.at(i);
        if (c == QLatin1Char('.') || c == QLatin1Char('D')) {
            if (decimalAt >= 0)
                throw DatabaseError::oracle(1481, QStringLiteral("invalid number format model"));
            decimalAt = i;
        } else if (!QStringLiteral("90,G").contains(c)) {
            throw DatabaseError::oracle(1481, QStringLiteral("invalid number format model"));
        }
    }
    const QString intModel = decimalAt < 0 ? model : model.left(decimalAt);
    const QString fracModel = decimalAt < 0 ? QString() : model.mid(decimalAt + 1);
    if (fracModel.contains(QLatin1Char(',')) || fracModel.contains(QLatin1Char('G')))
        throw DatabaseError::oracle(1481, QStringLiteral("invalid number format model"));
    const int decimals = fracModel.size();
    const QString digits = QString::number(std::fabs(value), 'f', decimals);
    QString intDigits = digits.section(QLatin1Char('.'), 0, 0);
    const QString fracDigits = digits.section(QLatin1Char('.'), 1, 1);
    const bool negative = value < 0 && digits.contains(QRegularExpression(QStringLiteral("[1-9]")));
    if (intDigits == QLatin1String("0") && decimals > 0)
        intDigits.clear();
    const int intPositions = int(intModel.count(QLatin1Char('9')) + intModel.count(QLatin1Char('0')));
    if (intDigits.size() > intPositions)
        return QString(rawModel.size() + 1, QLatin1Char('#'));

    const int firstZero = intModel.indexOf(QLatin1Char('0'));
    QString out(intModel.size(), QLatin1Char(' '));
    int next = intDigits.size() - 1;
    for (int i = intModel.size() - 1; i >= 0; --i) {
        const QChar m = intModel.at(i);
        if (m == QLatin1Char('9') || m == QLatin1Char('0')) {
            if (next >= 0)
                out[i] = intDigits.at(next--);
            else if (firstZero >= 0 && i >= firstZero)
                out[i] = QLatin1Char('0');
        }
    }
    // A group separator shows only between digits that are shown.
    for (int i = 0; i < intModel.size(); ++i) {
        const QChar m = intModel.at(i);
        if ((m == QLatin1Char(',') || m == QLatin1Char('G')) && i > 0 && out.left(i).trimmed().size() > 0)
            out[i] = m == QLatin1Char(',') ? QLatin1Char(',') : nls.groupSeparator;
    }
    if (decimalAt >= 0)
        out += (model.at(decimalAt) == QLatin1Char('.') ? QLatin1Char('.') : nls.decimalSeparator) + fracDigits;
    if (intPositions == 0 && decimals == 0)
        out = QStringLiteral("0");

    int firstShown = 0;
    while (firstShown < out.size() && out.at(firstShown) == QLatin1Char(' '))
        ++firstShown;
    switch (sign) {
    case Sign::Default:
        out.insert(firstShown, negative ? QLatin1Char('-') : QLatin1Char(' '));
        break;
    case Sign::Leading:
        out.insert(firstShown, negative ? QLatin1Char('-') : QLatin1Char('+'));
        break;
    case Sign::Trailing:
        out += negative ? QLatin1Char('-') : QLatin1Char(' ');
        break;
    }
    return fillMode ? out.trimmed() : out;
}

QString formatNumberPlain(double value, const NationalSettings& nls)
{
    if (std::fabs(value) < 1e15 && value == std::floor(value))
        return QString::number(static_cast<qlonglong>(value));
    QString text = QString::number(value, 'g', 15);
    if (text.startsWith(QLatin1String("0.")))
        text.remove(0, 1);
    else if (text.startsWith(QLatin1String("-0.")))
        text.remove(1, 1);
    text.replace(QLatin1Char('.'), nls.decimalSeparator);
    return text;
}

QString formatDate(const QDateTime& value, const QString& model)
{
    const QDate d = value.date();
    const QTime t = value.time();
    QString out;
    for (const DateElement& e : splitDateModel(model)) {
        const QString& n = e.name;
        if (n.isEmpty())
            out += e.literal;
        else if (n == QLatin1String("YYYY") || n == QLatin1String("RRRR"))
            out += QStringLiteral("%1").arg(d.year(), 4, 10, QLatin1Char('0'));
        else if (n == QLatin1String("YY") || n == QLatin1String("RR"))
            out += twoDigits(d.year() % 100);
        else if (n == QLatin1String("MM"))
            out += twoDigits(d.month());
        else if (n == QLatin1String("MONTH"))
            out += QString::fromLatin1(monthNames[d.month() - 1]).leftJustified(9);
        else if (n == QLatin1String("MON"))
            out += QString::fromLatin1(monthNames[d.month() - 1]).left(3);
        else if (n == QLatin1String("DD"))
            out += twoDigits(d.day());
        else if (n == QLatin1String("D"))
            out += QString::number(d.dayOfWeek() % 7 + 1);
        else if (n == QLatin1String("DAY"))
            out += QString::fromLatin1(dayNames[d.dayOfWeek() - 1]).leftJustified(9);
        else if (n == QLatin1String("DY"))
            out += QString::fromLatin1(dayNames[d.dayOfWeek() - 1]).left(3);
        else if (n == QLatin1String("HH24"))
            out += twoDigits(t.hour());
        else if (n == QLatin1String("HH") || n == QLatin1String("HH12"))
            out += twoDigits(t.hour() % 12 == 0 ? 12 : t.hour() % 12);
        else if (n == QLatin1String("MI"))
            out += twoDigits(t.minute());
        else if (n == QLatin1String("SS"))
            out += twoDigits(t.second());
        else if (n == QLatin1String("AM") || n == QLatin1String("PM"))
            out += t.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM");
    }
    return out;
}

QDateTime parseDate(const QString& text, const QString& model)
{
    const QDate today = QDate::currentDate();
    int year = today.year(), month = today.month(), day = 1, hour = 0, minute = 0, second = 0;
    bool pm = false, twelveHour = false;
    int pos = 0;
    auto number = [&](int maxDigits) {
        const int start = pos;
        while (pos < text.size() && pos - start < maxDigits && text.at(pos).isDigit())
            ++pos;
        if (pos == start)
            throw DatabaseError::oracle(1858, QStringLiteral("a non-numeric character was found where a numeric was expected"));
        return text.mid(start, pos - start).toInt();
    };
    for (const DateElement& e : splitDateModel(model)) {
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
            if (n == QLatin1String("RR") && year >= 2050)
                year -= 100;
        } else if (n == QLatin1String("MM")) {
            month = number(2);
        } else if (n == QLatin1String("MON") || n == QLatin1String("MONTH")) {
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
        } else if (n != QLatin1String("FM")) {
            throw DatabaseError::oracle(1821, QStringLiteral("date format not recognized"));
        }
    }
    if (text.mid(pos).trimmed().size() > 0)
        throw DatabaseError::oracle(1830, QStringLiteral("date format picture ends before converting entire input string"));
    if (twelveHour)
        hour = hour % 12 + (pm ? 12 : 0);
    if (month < 1 || month > 12)
        throw DatabaseError::oracle(1843, QStringLiteral("not a valid month"));
    const QDate date(year, month, 1);
    if (day < 1 || day > date.daysInMonth())
        throw DatabaseError::oracle(1847, QStringLiteral("day of month must be between 1 and last day of month"));
    if (hour > 23)
        throw DatabaseError::oracle(1850, QStringLiteral("hour must be between 0 and 23"));
    if (minute > 59)
        throw DatabaseError::oracle(1851, QStringLiteral("minutes must be between 0 and 59"));
    if (second > 59)
        throw DatabaseError::oracle(1852, QStringLiteral("seconds must be between 0 and 59"));
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second));
}

double parseNumber(const QString& rawText, const NationalSettings& nls)
{
    const QString text = rawText.trimmed();
    QString plain;
    int i = 0;
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+')))
        plain += text.at(i++);
    bool digits = false, decimal = false;
    for (; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isDigit() && c.unicode() < 128) {
            plain += c;
            digits = true;
        } else if (c == nls.decimalSeparator && !decimal) {
            plain += QLatin1Char('.');
            decimal = true;
        } else {
            invalidNumber();
        }
    }
    if (!digits)
        invalidNumber();
    bool ok = false;
    const double value = plain.toDouble(&ok);
    if (!ok)
        invalidNumber();
    return value;
}

} // namespace db::embedded
