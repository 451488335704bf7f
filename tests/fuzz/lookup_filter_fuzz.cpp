// For any column name, letter-case mode, operator of the lookup dialogs and typed value, the filter
// line a search writes reads back, through our own tokenizer, as exactly: WHERE, the column
// expression naming that column, the operator, and one string literal holding the value as the
// search means it; nothing follows. Whatever the user types can only ever be that literal.
//
// Input: byte 0 picks the mode, byte 1 the operator, byte 2 the length of the column name in
// bytes; the column name follows, the typed value is the rest.

#include "FuzzCheck.h"

#include "db/DatabaseError.h"
#include "db/SqlTokenizer.h"
#include "lookup/LookupSql.h"

#include <array>

namespace {

using lookup::LetterCase;

const std::array<const char*, 9> operators{"Contendo", "Iniciado", "Finalizado", "=", "<", "<=", ">", ">=", "<>"};

// What the literal must hold: the typed text without the blanks and control characters at its
// ends and without NULs, the case mapped as the mode asks, wrapped in the operator's wildcards.
QString expectedLiteral(const QString& operador, const QString& typed, LetterCase mode) {
    QString value = lookup::searchValue(typed, mode);
    while (!value.isEmpty() && value.front().unicode() <= 32)
        value.remove(0, 1);
    while (!value.isEmpty() && value.back().unicode() <= 32)
        value.chop(1);
    value.remove(QChar(0));
    if (operador == QLatin1String("Contendo"))
        return QLatin1Char('%') + value + QLatin1Char('%');
    if (operador == QLatin1String("Iniciado"))
        return value + QLatin1Char('%');
    if (operador == QLatin1String("Finalizado"))
        return QLatin1Char('%') + value;
    return value;
}

QVector<db::SqlToken> significantTokens(const QString& line) {
    QVector<db::SqlToken> tokens;
    try {
        for (const db::SqlToken& token : db::SqlTokenizer::tokenize(line))
            if (token.kind != db::SqlTokenKind::Whitespace)
                tokens.append(token);
    } catch (const db::DatabaseError& error) {
        fuzz::check(false, "the filter line tokenizes", error.message() + QLatin1Char('\n') + line);
    }
    return tokens;
}

bool isColumnExpression(const QVector<db::SqlToken>& tokens, int& at, const QString& column, LetterCase mode) {
    if (mode == LetterCase::Exact) {
        const bool named =
            tokens.size() > at && tokens[at].kind == db::SqlTokenKind::QuotedIdentifier && tokens[at].text == column;
        at += 1;
        return named;
    }
    const bool named = tokens.size() > at + 3 && tokens[at].isWord(mode == LetterCase::Upper ? "UPPER" : "LOWER") &&
                       tokens[at + 1].isOperator("(") && tokens[at + 2].kind == db::SqlTokenKind::QuotedIdentifier &&
                       tokens[at + 2].text == column && tokens[at + 3].isOperator(")");
    at += 4;
    return named;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3)
        return 0;
    const auto mode = LetterCase(data[0] % 3);
    const QString operador = QString::fromLatin1(operators[data[1] % operators.size()]);
    const std::size_t columnBytes = qMin<std::size_t>(data[2], size - 3);
    // Column names come from the result's fields, which SQLite names with C strings: never a NUL.
    const QString column = fuzz::text(data + 3, columnBytes).remove(QChar(0));
    const QString typed = fuzz::text(data + 3 + columnBytes, size - 3 - columnBytes);

    const QStringList statement{QStringLiteral("SELECT * FROM ("), QStringLiteral("SELECT 1 A FROM DUAL"),
                                QStringLiteral(")"), lookup::filterMarker(), lookup::orderMarker()};
    const QStringList lines = lookup::filteredLines(statement, column, operador, typed, mode);
    fuzz::check(lines.size() == statement.size() + 1 && lines.at(3) == lookup::filterMarker() &&
                    lines.at(5) == lookup::orderMarker(),
                "the filter line goes between the two markers", lines.join(QLatin1Char('\n')));
    const QString line = lines.at(4);

    const QVector<db::SqlToken> tokens = significantTokens(line);
    int at = 1;
    fuzz::check(!tokens.isEmpty() && tokens[0].isWord("WHERE") && isColumnExpression(tokens, at, column, mode),
                "the filter line starts with WHERE and the column expression", line);
    const bool like = operador.at(0).isLetter();
    fuzz::check(tokens.size() > at && (like ? tokens[at].isWord("LIKE") : tokens[at].isOperator(qPrintable(operador))),
                "the operator follows the column expression", line);
    ++at;
    fuzz::check(tokens.size() == at + 1 && tokens[at].kind == db::SqlTokenKind::String &&
                    tokens[at].text == expectedLiteral(operador, typed, mode),
                "one string literal holding the value ends the line", line);
    return 0;
}
