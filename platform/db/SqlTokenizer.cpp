/*
 * Scans the statement once from left to right: each pass of the loop picks a token kind from the
 * character at i and the one or two after it, then moves i past the token. Tokens therefore lie
 * back to back and cover the whole source, white space and comments included. The branches are
 * tried in order, so comments and double colons are recognised before the operators that begin
 * with the same characters. An unterminated quote or comment throws, and no partial list is
 * returned. parameterNames filters the finished tokens.
 */
#include "db/SqlTokenizer.h"

#include "db/DatabaseError.h"

namespace db {

namespace {

bool isNameStart(QChar c) {
    return c.isLetter() || c == QLatin1Char('_');
}

// Digits, $ and # may continue a name but not start one. A parameter uses this wider test for its
// first character too, which is what lets :1 through.
bool isNamePart(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c == QLatin1Char('#');
}

bool isDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The text between the quote at i and its closing quote, a doubled quote inside standing for one,
// and i moved past the closing quote. Quoted names follow the rule of string literals, as SQLite
// reads them, so that a name holding a double quote can be written and read back as one name.
QString readQuoted(const QString& sql, int& i, int unterminatedCode, const char* unterminatedText) {
    const QChar quote = sql.at(i);
    QString text;
    // For 'it''s' the first pass adds "it", sees a second quote right after the first and adds one
    // quote; the loop's ++i then steps over that second quote, and the next pass adds "s" and
    // returns. An empty literal '' returns at once with empty text.
    for (++i;; ++i) {
        const int close = sql.indexOf(quote, i);
        if (close < 0)
            throw DatabaseError::oracle(unterminatedCode, QString::fromLatin1(unterminatedText));
        text += QStringView(sql).mid(i, close - i);
        i = close + 1;
        if (i >= sql.size() || sql.at(i) != quote)
            return text;
        text += quote;
    }
}

const char* const twoCharOperators[] = {"||", "<=", ">=", "<>", "!=", "^=", ":=", "=>"};

} // namespace

bool SqlToken::isWord(const char* upperName) const {
    return kind == SqlTokenKind::Word && text.compare(QLatin1String(upperName), Qt::CaseInsensitive) == 0;
}

bool SqlToken::isOperator(const char* op) const {
    return kind == SqlTokenKind::Operator && text == QLatin1String(op);
}

QVector<SqlToken> SqlTokenizer::tokenize(const QString& sql) {
    QVector<SqlToken> tokens;
    const int n = sql.size();
    int i = 0;
    // Past the end this gives a null character, which matches none of the tests below, so looking
    // ahead needs no range check.
    auto at = [&](int k) { return k < n ? sql.at(k) : QChar(); };
    while (i < n) {
        SqlToken t;
        t.start = i;
        const QChar c = sql.at(i);
        if (c.isSpace()) {
            while (i < n && sql.at(i).isSpace())
                ++i;
            t.kind = SqlTokenKind::Whitespace;
        } else if (c == QLatin1Char('-') && at(i + 1) == QLatin1Char('-')) {
            // The line feed is left for the white space token that follows; a comment on the last
            // line simply ends with the source.
            while (i < n && sql.at(i) != QLatin1Char('\n'))
                ++i;
            t.kind = SqlTokenKind::LineComment;
        } else if (c == QLatin1Char('/') && at(i + 1) == QLatin1Char('*')) {
            const int end = sql.indexOf(QLatin1String("*/"), i + 2);
            if (end < 0)
                throw DatabaseError::oracle(1742, QStringLiteral("comment not terminated properly"));
            i = end + 2;
            t.kind = SqlTokenKind::BlockComment;
        } else if (c == QLatin1Char('\'')) {
            t.text = readQuoted(sql, i, 1756, "quoted string not properly terminated");
            t.kind = SqlTokenKind::String;
        } else if (c == QLatin1Char('"')) {
            t.text = readQuoted(sql, i, 1740, "missing double quote in identifier");
            t.kind = SqlTokenKind::QuotedIdentifier;
        } else if (c == QLatin1Char(':') && at(i + 1) == QLatin1Char(':')) {
            // Both colons go into one token. Taken singly, the second colon of ::name would start
            // a parameter.
            i += 2;
            t.kind = SqlTokenKind::LiteralColon;
        } else if (c == QLatin1Char(':') && isNamePart(at(i + 1))) {
            ++i;
            while (i < n && isNamePart(sql.at(i)))
                ++i;
            t.kind = SqlTokenKind::Parameter;
            t.text = sql.mid(t.start + 1, i - t.start - 1);
        } else if (isNameStart(c)) {
            while (i < n && isNamePart(sql.at(i)))
                ++i;
            t.kind = SqlTokenKind::Word;
        } else if (isDigit(c) || (c == QLatin1Char('.') && isDigit(at(i + 1)))) {
            while (i < n && isDigit(sql.at(i)))
                ++i;
            // A dot followed by another dot is not a decimal point: in 1..10 the first number ends
            // at 1. A trailing dot as in "12." still belongs to the number.
            if (at(i) == QLatin1Char('.') && at(i + 1) != QLatin1Char('.')) {
                ++i;
                while (i < n && isDigit(sql.at(i)))
                    ++i;
            }
            // The letter counts as an exponent only when a digit follows, with or without a sign:
            // 1e-3 is one number, while 1e gives the number 1 and the word e.
            if ((at(i) == QLatin1Char('e') || at(i) == QLatin1Char('E')) &&
                (isDigit(at(i + 1)) ||
                 ((at(i + 1) == QLatin1Char('+') || at(i + 1) == QLatin1Char('-')) && isDigit(at(i + 2))))) {
                i += 2;
                while (i < n && isDigit(sql.at(i)))
                    ++i;
            }
            t.kind = SqlTokenKind::Number;
        } else {
            t.kind = SqlTokenKind::Operator;
            // One character is the default, and the table extends it to two. A character no branch
            // knows also becomes an operator, so the loop always advances.
            i += 1;
            for (const char* op : twoCharOperators) {
                if (c == QLatin1Char(op[0]) && at(t.start + 1) == QLatin1Char(op[1])) {
                    i = t.start + 2;
                    break;
                }
            }
        }
        t.length = i - t.start;
        // These three kinds already have their text; copying the source here would put the quotes
        // or the colon back.
        if (t.kind != SqlTokenKind::String && t.kind != SqlTokenKind::QuotedIdentifier &&
            t.kind != SqlTokenKind::Parameter)
            t.text = sql.mid(t.start, t.length);
        tokens.append(t);
    }
    return tokens;
}

QStringList parameterNames(const QString& sql) {
    QStringList names;
    for (const SqlToken& t : SqlTokenizer::tokenize(sql)) {
        if (t.kind != SqlTokenKind::Parameter)
            continue;
        const QString name = t.text.toUpper();
        if (!names.contains(name))
            names.append(name);
    }
    return names;
}

} // namespace db
