#pragma once
// A statement as a list of tokens that rewrites can annotate in place: each piece keeps its source
// text and carries the text to emit instead, plus text to insert before and after it. Navigation
// runs over the significant pieces (comments and blanks are skipped) with their paren depth.

#include "db/SqlTokenizer.h"

#include <QString>
#include <QVector>

#include <initializer_list>

namespace db::oracle {

struct Piece {
    SqlToken token;
    QString raw;    // source text
    QString before; // emitted before out
    QString out;    // emitted instead of raw
    QString after;  // emitted after out
    int depth = 0;  // parens open around the piece; '(' and ')' carry the depth outside them
    int match = -1; // for '(' and ')': significant index of the partner
};

class SqlPieces {
public:
    SqlPieces(const QString& source, const QVector<SqlToken>& tokens);

    int size() const { return m_significant.size(); }
    Piece& at(int k) { return m_pieces[m_significant[k]]; }
    const Piece& at(int k) const { return m_pieces[m_significant[k]]; }
    const SqlToken& token(int k) const { return at(k).token; }
    bool isWord(int k, const char* upperName) const { return k >= 0 && k < size() && token(k).isWord(upperName); }
    bool isOp(int k, const char* op) const { return k >= 0 && k < size() && token(k).isOperator(op); }
    bool isName(int k) const; // unquoted or quoted name
    int depth(int k) const { return at(k).depth; }
    int match(int k) const { return at(k).match; }
    // Whether the optimizer hint comment right after piece k (/*+ ... */ or --+ ...) names the hint.
    bool hasHint(int k, const char* upperName) const;

    // Emitted text of significant pieces from..to with everything between them.
    QString text(int from, int to) const;
    // Source text of from..to with comments left out and blanks removed, in capitals: the name
    // Oracle gives an unaliased select-list expression.
    QString compactSource(int from, int to) const;
    // Empties from..to, trivia between them included.
    void blank(int from, int to);
    QString render() const;

private:
    QVector<Piece> m_pieces;
    QVector<int> m_significant;
};

// One SELECT of a statement, at its paren depth. Indexes are significant-piece indexes; a clause
// absent from the query is -1. The select list runs from select + 1 to (from or end) - 1.
struct QueryLevel {
    int select = -1;
    int depth = 0;
    int from = -1;
    int where = -1;
    int clauseEnd = -1; // first piece after the WHERE (or FROM) clause: GROUP, ORDER, ... or end + 1
    int end = -1;       // last piece of this SELECT
    bool ordered = false; // the ORDERED hint: its FROM list's tables join in the order written
};

bool oneOf(const SqlPieces& pieces, int k, std::initializer_list<const char*> upperWords);
// The name at k as the server knows it: unquoted names in capitals, quoted names as written.
QString nameOf(const SqlPieces& pieces, int k);
// A name written as a quoted identifier, every double quote in it doubled.
QString quotedName(const QString& name);
// Words that may stand before a '(' without being the name of a called function.
bool isClauseWord(const SqlPieces& pieces, int k);

// All SELECTs of the statement, innermost (deepest) first.
QVector<QueryLevel> findQueryLevels(const SqlPieces& pieces);

// Splits first..last at commas of the given depth; returns [start, end] pairs.
QVector<QPair<int, int>> splitAtCommas(const SqlPieces& pieces, int first, int last, int depth);

} // namespace db::oracle
