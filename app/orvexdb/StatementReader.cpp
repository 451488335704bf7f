/*
 * Collects lines in a buffer and decides after each one whether they complete a statement. addLine
 * checks for the slash first, then for a block, and only then for a closing semicolon; take
 * empties the buffer on completion, and remainder gives the caller what is left once the input is
 * over.
 */
#include "StatementReader.h"

#include "db/DatabaseError.h"
#include "db/SqlTokenizer.h"

#include <QRegularExpression>

namespace orvexdb {

namespace {
// The offset of a ";" that ends the text, or -1. An unfinished literal means the statement goes on.
int terminatorAt(const QString& text) {
    QVector<db::SqlToken> tokens;
    try {
        tokens = db::SqlTokenizer::tokenize(text);
    } catch (const db::DatabaseError&) {
        return -1;
    }
    // Searching backwards lets a comment follow the semicolon: "select 1; -- done" gives 8, and
    // addLine cuts the text there.
    for (auto token = tokens.crbegin(); token != tokens.crend(); ++token) {
        if (token->isTrivia())
            continue;
        return token->isOperator(";") ? token->start : -1;
    }
    return -1;
}
} // namespace

bool StatementReader::isBlock() const {
    // The whole buffer is tested, not the last line, so CREATE and PROCEDURE may stand on
    // different lines.
    static const QRegularExpression blockStart(
        QStringLiteral("^\\s*(BEGIN|DECLARE|CREATE\\s+(OR\\s+REPLACE\\s+)?(PROCEDURE|FUNCTION|PACKAGE|TRIGGER|TYPE))\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return blockStart.match(buffer_).hasMatch();
}

// Takes its text by value because addLine may pass buffer_ itself, which is cleared before the
// text is used.
std::optional<QString> StatementReader::take(QString statement) {
    buffer_.clear();
    if (statement.trimmed().isEmpty())
        return std::nullopt;
    return statement;
}

std::optional<QString> StatementReader::addLine(const QString& line) {
    if (line.trimmed() == QLatin1String("/"))
        return take(buffer_);
    if (buffer_.isEmpty() && line.trimmed().isEmpty())
        return std::nullopt;
    // The line arrives without its break; unless it is put back, a -- comment would swallow the
    // next line.
    if (!buffer_.isEmpty())
        buffer_ += QLatin1Char('\n');
    buffer_ += line;
    if (isBlock())
        return std::nullopt;
    const int terminator = terminatorAt(buffer_);
    if (terminator < 0)
        return std::nullopt;
    return take(buffer_.left(terminator));
}

QString StatementReader::remainder() const { return buffer_.trimmed().isEmpty() ? QString() : buffer_; }

} // namespace orvexdb
