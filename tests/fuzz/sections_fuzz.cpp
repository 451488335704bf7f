// Switching conditional sections on arbitrary statement lines and section names ends, never
// crashes, and leaves a text without any marker of the switched names exactly as it was.
//
// Input: the first byte chooses on or off; the rest is lines, where a line starting with "@" names
// a section to switch (in order) and every other line is statement text.

#include "FuzzCheck.h"

#include "data/RotinasBanco.h"
#include "db/Query.h"

namespace {

bool holdsMarkerOf(const QString& text, const QStringList& names, bool on) {
    for (const QString& name : names) {
        const bool start = text.contains(on ? QStringLiteral("/*") + name + QStringLiteral("(R)")
                                            : QStringLiteral("/*") + name + QStringLiteral("(I)*/"));
        const bool end =
            text.contains(on ? name + QStringLiteral("(R)*/") : QStringLiteral("/*") + name + QStringLiteral("(F)*/"));
        if (start && end)
            return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const bool on = data[0] & 1;
    QStringList lines;
    QStringList names;
    for (const QString& line : fuzz::text(data + 1, size - 1).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1Char('@')))
            names.append(line.mid(1));
        else
            lines.append(line);
    }

    db::Query query;
    query.sql().setStrings(lines);
    const QString before = query.sql().text();
    AlteraSecoesSQL(query, names, on);
    if (!holdsMarkerOf(before, names, on))
        fuzz::check(query.sql().text() == before, "a text without markers of the names stays unchanged", before);
    return 0;
}
