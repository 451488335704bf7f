// TO_CHAR(number, model).

#include "db/embedded/OracleFormats.h"

#include "db/DatabaseError.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace db::embedded {

namespace {

[[noreturn]] void invalidModel() {
    throw DatabaseError::oracle(1481, QStringLiteral("invalid number format model"));
}

// Fixed decimal text ("1.005") rounded half away from zero to `decimals` places, as a NUMBER is
// rounded. Working on the shortest text of the double keeps 1.005 from becoming 1.00.
QString roundFixed(const QString& text, int decimals) {
    const int dot = text.indexOf(QLatin1Char('.'));
    int intLength = dot < 0 ? int(text.size()) : dot;
    QString digits = dot < 0 ? text : text.left(dot) + text.mid(dot + 1);
    const int keep = intLength + decimals;
    if (digits.size() < keep) {
        digits += QString(keep - digits.size(), QLatin1Char('0'));
    } else if (digits.size() > keep) {
        // The first dropped digit alone decides the rounding, and a carry then runs left through
        // the nines: "9.96" to one place keeps "99", turns both to zero and gets a 1 in front,
        // giving "10.0".
        const bool up = digits.at(keep) >= QLatin1Char('5');
        digits.truncate(keep);
        int i = keep - 1;
        for (; up && i >= 0 && digits.at(i) == QLatin1Char('9'); --i)
            digits[i] = QLatin1Char('0');
        if (up && i < 0) {
            digits.prepend(QLatin1Char('1'));
            // The new leading digit belongs to the integer part; without this the decimal point
            // would land one place too far left.
            ++intLength;
        } else if (up) {
            digits[i] = QChar(digits.at(i).unicode() + 1);
        }
    }
    return decimals > 0 ? digits.left(intLength) + QLatin1Char('.') + digits.mid(intLength) : digits;
}

// Expects a value without a minus sign, which roundFixed would count as a digit of the integer
// part.
QString fixed(double absValue, int decimals) {
    return roundFixed(QString::number(absValue, 'f', QLocale::FloatingPointShortest), decimals);
}

// Mantissa with `decimals` places and the exponent: 1234.5 with 1 place is "1.2" and 3.
std::pair<QString, int> scientific(double absValue, int decimals) {
    if (absValue == 0)
        return {fixed(0, decimals), 0};
    const QString text = QString::number(absValue, 'e', QLocale::FloatingPointShortest);
    const int e = text.indexOf(QLatin1Char('e'));
    int exponent = text.mid(e + 1).toInt();
    QString mantissa = roundFixed(text.left(e), decimals);
    // A mantissa has one integer digit, so "10" can only come from a carry in roundFixed; the
    // value is then 1 with the exponent one higher.
    if (mantissa.startsWith(QLatin1String("10"))) { // 9.96 to one place
        mantissa = roundFixed(QStringLiteral("1"), decimals);
        ++exponent;
    }
    return {mantissa, exponent};
}

// Works greedily from the largest value down, so the table must stay in descending order. The
// subtractive pairs are entries of their own: 1994 comes out as M, CM, XC, IV.
QString roman(qint64 n) {
    static const std::pair<int, const char*> parts[] = {{1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"},
                                                        {90, "XC"},  {50, "L"},   {40, "XL"}, {10, "X"},   {9, "IX"},
                                                        {5, "V"},    {4, "IV"},   {1, "I"}};
    QString out;
    for (const auto& [value, letters] : parts) {
        for (; n >= value; n -= value)
            out += QLatin1String(letters);
    }
    return out;
}

// RN and rn: 1 to 3999, right-aligned in 15 places.
QString romanNumeral(double value, bool lower, bool fill) {
    // Rounds before the range test, so 3999.4 is still shown, while 0.4 counts as 0 and gives
    // '#'s.
    const qint64 n = std::llround(value);
    if (n < 1 || n > 3999)
        return QString(15, QLatin1Char('#'));
    const QString text = lower ? roman(n).toLower() : roman(n);
    return fill ? text : text.rightJustified(15);
}

enum class Sign { Slot, Leading, TrailingS, TrailingMinus, Brackets };

struct NumberModel {
    bool fill = false;
    Sign sign = Sign::Slot;
    bool dollar = false;
    bool blankZero = false;
    bool scientific = false;
    int scaleDigits = 0; // digits after V
    QString intPart;     // 9 0 , G
    QChar decimal;       // '.', 'D' or none
    QString fracPart;    // 9 0
};

// Strips the model from the outside in: FM, one sign element, EEEE, then the single elements left.
// The sign has to go before EEEE is looked for, since "9.9EEEEMI" ends in EEEE only once MI is
// gone. A second sign element is left for the loop, which rejects it.
NumberModel readModel(QString model) {
    NumberModel m;
    if (model.startsWith(QLatin1String("FM"), Qt::CaseInsensitive)) {
        m.fill = true;
        model.remove(0, 2);
    }
    model = model.toUpper();
    if (model.startsWith(QLatin1Char('S'))) {
        m.sign = Sign::Leading;
        model.remove(0, 1);
    } else if (model.endsWith(QLatin1String("MI"))) {
        m.sign = Sign::TrailingMinus;
        model.chop(2);
    } else if (model.endsWith(QLatin1String("PR"))) {
        m.sign = Sign::Brackets;
        model.chop(2);
    } else if (model.endsWith(QLatin1Char('S'))) {
        m.sign = Sign::TrailingS;
        model.chop(1);
    }
    if (model.endsWith(QLatin1String("EEEE"))) {
        m.scientific = true;
        model.chop(4);
    }
    bool afterV = false;
    for (const QChar c : model) {
        const char k = c.toLatin1();
        const bool digit = k == '9' || k == '0';
        if (k == '$' && !m.dollar) {
            m.dollar = true;
        } else if (k == 'B' && !m.blankZero) {
            m.blankZero = true;
        } else if (k == 'V' && !afterV && m.decimal.isNull()) {
            afterV = true;
        } else if (afterV && digit) {
            // Digits after V join the integer part and are also counted, so that formatNumber can
            // scale the value: "99V9" has three integer positions and turns 1.2 into 12.
            m.intPart += c;
            ++m.scaleDigits;
        } else if ((k == '.' || k == 'D') && m.decimal.isNull() && !afterV) {
            m.decimal = c;
        } else if (digit && !m.decimal.isNull()) {
            m.fracPart += c;
        } else if (digit || ((k == ',' || k == 'G') && m.decimal.isNull() && !afterV && !m.intPart.isEmpty())) {
            m.intPart += c;
        } else {
            invalidModel(); // C L U X, a group after the decimal, a repeated element, ...
        }
    }
    if (m.scientific && (m.intPart.size() != 1 || m.dollar || m.blankZero || m.scaleDigits > 0))
        invalidModel();
    return m;
}

QString decimalText(const NumberModel& m, const NationalSettings& nls) {
    return m.decimal.isNull() ? QString()
                              : QString(m.decimal == QLatin1Char('.') ? QLatin1Char('.') : nls.decimalSeparator);
}

// Places the signs of the model around the laid-out digits.
QString withSign(const NumberModel& m, QString out, bool negative) {
    int firstShown = 0;
    while (firstShown < out.size() && out.at(firstShown) == QLatin1Char(' '))
        ++firstShown;
    // The dollar goes in first and a leading sign second at the same index, which puts the sign in
    // front: "  5" becomes "  $5" and then "  -$5".
    if (m.dollar)
        out.insert(firstShown, QLatin1Char('$'));
    switch (m.sign) {
    case Sign::Slot:
        out.insert(firstShown, negative ? QLatin1Char('-') : QLatin1Char(' '));
        break;
    case Sign::Leading:
        out.insert(firstShown, negative ? QLatin1Char('-') : QLatin1Char('+'));
        break;
    case Sign::TrailingS:
        out += negative ? QLatin1Char('-') : QLatin1Char('+');
        break;
    case Sign::TrailingMinus:
        out += negative ? QLatin1Char('-') : QLatin1Char(' ');
        break;
    case Sign::Brackets:
        out.insert(firstShown, negative ? QLatin1Char('<') : QLatin1Char(' '));
        out += negative ? QLatin1Char('>') : QLatin1Char(' ');
        break;
    }
    return out;
}

// 1.2E+03: a place for the sign and one for a third exponent digit lead the text.
QString formatScientific(const NumberModel& m, double value, const NationalSettings& nls) {
    const auto [mantissa, exponent] = scientific(std::fabs(value), int(m.fracPart.size()));
    const QString body = mantissa.section(QLatin1Char('.'), 0, 0) + decimalText(m, nls) +
                         mantissa.section(QLatin1Char('.'), 1, 1) + QLatin1Char('E') +
                         (exponent < 0 ? QLatin1Char('-') : QLatin1Char('+')) +
                         QStringLiteral("%1").arg(std::abs(exponent), 2, 10, QLatin1Char('0'));
    // The 5 covers the four characters of "E+03" and the spare place for a third exponent digit.
    // With "9.9EEEE", 1234.5 gives "1.2E+03" in 8 places, and withSign makes it 9.
    const int width = int(m.intPart.size() + (m.decimal.isNull() ? 0 : 1) + m.fracPart.size()) + 5;
    const QString out = withSign(m, body.rightJustified(width), value < 0);
    return m.fill ? out.trimmed() : out;
}

} // namespace

// RN and TM are whole models and leave early. For the rest, the value is rounded once as text, its
// digits are laid into the integer elements, the fraction is added, and signs come last because
// withSign looks for the first character shown.
QString formatNumber(double value, const QString& rawModel, const NationalSettings& nls) {
    const QString bare = rawModel.startsWith(QLatin1String("FM"), Qt::CaseInsensitive) ? rawModel.mid(2) : rawModel;
    const bool fill = bare.size() != rawModel.size();
    // Matched by exact case, because the letters choose the case of the numeral; a mixed "Rn"
    // falls through to readModel, which rejects it.
    if (bare == QLatin1String("RN") || bare == QLatin1String("rn"))
        return romanNumeral(value, bare == QLatin1String("rn"), fill);
    if (bare.compare(QLatin1String("TM"), Qt::CaseInsensitive) == 0 ||
        bare.compare(QLatin1String("TM9"), Qt::CaseInsensitive) == 0)
        return formatNumberPlain(value, nls);
    const NumberModel m = readModel(rawModel);
    if (m.scientific)
        return formatScientific(m, value, nls);
    if (m.scaleDigits > 0)
        value *= std::pow(10.0, m.scaleDigits);

    const int decimals = int(m.fracPart.size());
    const QString digits = fixed(std::fabs(value), decimals);
    QString intDigits = digits.section(QLatin1Char('.'), 0, 0);
    QString fracDigits = digits.section(QLatin1Char('.'), 1, 1);
    // Zero and sign are judged on the rounded digits: -0.004 under "9.99" becomes "0.00" and must
    // not carry a minus.
    const bool zero = !digits.contains(QRegularExpression(QStringLiteral("[1-9]")));
    const bool negative = value < 0 && !zero;
    const bool intZero = intDigits == QLatin1String("0");
    // A lone integer zero is dropped when a fraction follows, so 0.5 under "9.9" shows ".5"; under
    // a plain "9" the zero is the whole number and stays.
    if (intZero && (decimals > 0 || m.blankZero))
        intDigits.clear();
    // Separators hold no digit and do not count: 1234 fits "9,999", but 12345 has five digits for
    // four positions.
    const int intPositions = int(m.intPart.count(QLatin1Char('9')) + m.intPart.count(QLatin1Char('0')));
    if (intDigits.size() > intPositions)
        return QString(rawModel.size() + 1, QLatin1Char('#'));

    // A '0' element shows zeros from its place on; B keeps a zero integer part blank.
    const int firstZero = m.blankZero && intZero ? -1 : int(m.intPart.indexOf(QLatin1Char('0')));
    QString out(m.intPart.size(), QLatin1Char(' '));
    int next = int(intDigits.size()) - 1;
    // Fills from the right, so separators are stepped over without using up a digit. 5 under "099"
    // takes the last place, and zeros fill the other two because neither lies left of the '0'
    // element.
    for (int i = int(m.intPart.size()) - 1; i >= 0; --i) {
        const QChar e = m.intPart.at(i);
        if (e == QLatin1Char('9') || e == QLatin1Char('0')) {
            if (next >= 0)
                out[i] = intDigits.at(next--);
            else if (firstZero >= 0 && i >= firstZero)
                out[i] = QLatin1Char('0');
        }
    }
    // A group separator shows only between digits that are shown.
    for (int i = 0; i < m.intPart.size(); ++i) {
        const QChar e = m.intPart.at(i);
        if ((e == QLatin1Char(',') || e == QLatin1Char('G')) && out.left(i).trimmed().size() > 0)
            out[i] = e == QLatin1Char(',') ? QLatin1Char(',') : nls.groupSeparator;
    }
    if (m.fill) {
        // Fill mode drops the trailing zeros that '9' elements of the fraction would show.
        while (!fracDigits.isEmpty() && fracDigits.endsWith(QLatin1Char('0')) &&
               m.fracPart.at(fracDigits.size() - 1) == QLatin1Char('9'))
            fracDigits.chop(1);
        // Leaves one digit when everything has been dropped: 0 under "FM9.9" loses its integer
        // zero and its fraction, and comes out as "0.".
        if (out.trimmed().isEmpty() && fracDigits.isEmpty() && !(m.blankZero && zero))
            out = QStringLiteral("0");
    }
    out += decimalText(m, nls) + fracDigits;
    // B blanks the whole field, the decimal point included. withSign is skipped here, so the room
    // for the sign is added by hand, two places for brackets and one otherwise: 0 under "B99"
    // gives three blanks.
    if (m.blankZero && zero)
        out.fill(QLatin1Char(' '), out.size() + (m.sign == Sign::Brackets ? 2 : 1));
    else
        out = withSign(m, out, negative);
    return m.fill ? out.trimmed() : out;
}

} // namespace db::embedded
