// Console input of any shape, fed line by line, is cut into statements without a crash or a hang;
// every statement holds more than blanks, and the statements and the remainder are stretches of the
// input, in input order and without overlapping: the reader only ever cuts, never invents text.

#include "FuzzCheck.h"

#include "StatementReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString input = fuzz::text(data, size);
    orvexdb::StatementReader reader;
    QStringList pieces;
    for (const QString& line : input.split(QLatin1Char('\n'))) {
        if (const std::optional<QString> statement = reader.addLine(line)) {
            fuzz::check(!statement->trimmed().isEmpty(), "a statement holds more than blanks", input);
            pieces.append(*statement);
        }
    }
    if (!reader.remainder().isEmpty())
        pieces.append(reader.remainder());

    qsizetype from = 0;
    for (const QString& piece : pieces) {
        const qsizetype at = input.indexOf(piece, from);
        fuzz::check(at >= 0, "statements are stretches of the input, in order",
                    piece + QStringLiteral("\n--\n") + input);
        from = at + piece.size();
    }
    return 0;
}
