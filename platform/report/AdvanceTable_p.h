#pragma once
// Widths of Latin-1 texts summed from their characters' advances. Shaping a text costs about a
// microsecond and a long report measures hundreds of thousands of them, most of them numbers,
// dates and codes. The sum equals the shaped width wherever the font neither kerns nor joins a
// pair of neighbouring characters; each pair is checked against the shaper the first time it
// occurs, and a text with any other pair, or any other character, is left to the shaper.

#include <QFontMetricsF>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace report {

class AdvanceTable {
public:
    // The metrics must outlive the table.
    explicit AdvanceTable(const QFontMetricsF& metrics);

    // The text's width in the metrics' device units, when it is a sum of advances.
    std::optional<double> width(const QString& text);

private:
    enum class Pair : std::uint8_t { Unchecked, Additive, Shaped };

    double advance(char16_t code);
    bool additive(char16_t first, char16_t second);

    const QFontMetricsF& metrics_;
    std::array<double, 256> advances_;
    std::vector<Pair> pairs_;
};

} // namespace report
