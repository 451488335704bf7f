#include "report/AdvanceTable_p.h"

namespace report {

namespace {
constexpr int latin1Size = 256;
constexpr double unmeasured = -1;

// Printable Latin-1. A control character's width depends on where it stands (a tab) or ends the
// text (Qt's length marker U+009C).
bool summable(char16_t code) {
    return (code >= 0x20 && code < 0x7f) || (code >= 0xa0 && code < latin1Size);
}
} // namespace

AdvanceTable::AdvanceTable(const QFontMetricsF& metrics)
    : metrics_(metrics), pairs_(std::size_t(latin1Size) * latin1Size, Pair::Unchecked) {
    advances_.fill(unmeasured);
}

double AdvanceTable::advance(char16_t code) {
    double& known = advances_[code];
    if (known == unmeasured)
        known = metrics_.horizontalAdvance(QString(QChar(code)));
    return known;
}

bool AdvanceTable::additive(char16_t first, char16_t second) {
    Pair& pair = pairs_[std::size_t(first) * latin1Size + second];
    if (pair == Pair::Unchecked) {
        const QChar both[] = {QChar(first), QChar(second)};
        // Advances are whole fractions of a device unit, so sums of them compare exactly.
        pair = metrics_.horizontalAdvance(QString(both, 2)) == advance(first) + advance(second) ? Pair::Additive
                                                                                                : Pair::Shaped;
    }
    return pair == Pair::Additive;
}

std::optional<double> AdvanceTable::width(const QString& text) {
    double sum = 0;
    char16_t previous = 0;
    for (const QChar character : text) {
        const char16_t code = character.unicode();
        if (!summable(code) || (previous != 0 && !additive(previous, code)))
            return std::nullopt;
        sum += advance(code);
        previous = code;
    }
    return sum;
}

} // namespace report
