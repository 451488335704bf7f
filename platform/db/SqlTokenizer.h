#pragma once
// Splits an Oracle-dialect statement into tokens, so that nothing inside string literals, quoted
// names or comments is ever taken for a parameter, a keyword or an operator. Offsets index the
// source text, so a caller can rebuild or rewrite it piece by piece.

#include <QString>
#include <QStringList>
#include <QVector>

namespace db {

enum class SqlTokenKind {
    Word,             // unquoted name or keyword, as written
    QuotedIdentifier, // "Name"; text() holds the name without quotes, doubled quotes undone
    String,           // 'it''s'; text() holds the value with the doubled quotes undone
    Number,           // 12, 12.5, .5, 1e3
    Parameter,        // :name or :1; text() holds the name as written
    LiteralColon,     // :: (a literal colon, never a parameter)
    Operator,         // punctuation and operators: ( ) , . ; + - * / || <= >= <> != := =>
    LineComment,      // -- up to the end of the line
    BlockComment,     // /* ... */
    Whitespace,
};

struct SqlToken {
    SqlTokenKind kind = SqlTokenKind::Whitespace;
    int start = 0;  // offset of the first character in the source
    int length = 0; // characters in the source, quotes and markers included
    QString text;   // see SqlTokenKind

    bool isWord(const char* upperName) const; // unquoted word, compared without regard to case
    bool isOperator(const char* op) const;
    bool isTrivia() const {
        return kind == SqlTokenKind::Whitespace || kind == SqlTokenKind::LineComment ||
               kind == SqlTokenKind::BlockComment;
    }
};

class SqlTokenizer {
public:
    // Throws DatabaseError (ORA-01756 / ORA-01740 / ORA-01742) for an unterminated string literal,
    // quoted name or block comment.
    static QVector<SqlToken> tokenize(const QString& sql);
};

// Distinct parameter names of a statement, in upper case, in order of first appearance.
QStringList parameterNames(const QString& sql);

} // namespace db
