/*
 * Sorts a grid by rewriting the text of the statement behind it. OrdenaPeloTitulo joins the
 * query's lines into one text, has titleOrderStatement build the new statement, and reopens the
 * query with its parameter values put back. titleOrderStatement relies on topLevelClauses for the
 * offsets of the outer WHERE and ORDER BY and rebuilds the text from those pieces. The direction
 * of the last click is stored nowhere but in the statement itself, in the exact suffix the
 * previous rewrite appended.
 */
#include "lookup/OrdenaPeloTitulo.h"

#include "lookup/LookupSql.h"
#include "lookup/WaitCursor.h"

#include "db/DataSource.h"
#include "db/Query.h"
#include "db/SqlTokenizer.h"
#include "ui/DataGrid.h"
#include "ui/Guard.h"
#include "ui/MessageHub.h"

namespace {

// These suffixes are read as well as written: the next click compares the statement with
// Ascending, comment included, to choose the direction. Changing the text changes that test too.
const QString Ascending = QStringLiteral(" ASC /* ORDER ASC */");
const QString Descending = QStringLiteral(" DESC /* ORDER DESC */");

// Offsets of the statement's own WHERE and ORDER BY (-1 when absent) and of the clause text after
// each keyword and the blank that follows it.
struct Clauses {
    int where = -1;
    int filterStart = 0;
    int order = -1;
    int orderTextStart = 0;
    // A line comment closes the filter text: anything appended after it on the same line is lost.
    bool filterEndsInLineComment = false;
};

int afterKeyword(const QString& sql, const db::SqlToken& keyword) {
    const int end = keyword.start + keyword.length;
    // Skips a single blank at most; further blanks stay in the clause text.
    return end < sql.size() && sql.at(end).isSpace() ? end + 1 : end;
}

// Only the outermost level counts: a WHERE or ORDER BY inside parentheses belongs to a subquery, and
// the tokens keep names such as SOMEWHERE_ID, literals and comments whole.
Clauses topLevelClauses(const QString& sql, int end) {
    const QVector<db::SqlToken> tokens = db::SqlTokenizer::tokenize(sql);
    Clauses clauses;
    int depth = 0;
    for (int i = 0; i < tokens.size(); ++i) {
        const db::SqlToken& token = tokens.at(i);
        if (token.isOperator("("))
            ++depth;
        else if (token.isOperator(")"))
            --depth;
        if (depth != 0)
            continue;
        // The first match at depth 0 wins, and later ones are ignored.
        if (clauses.where < 0 && token.isWord("WHERE")) {
            clauses.where = token.start;
            clauses.filterStart = afterKeyword(sql, token);
        } else if (clauses.order < 0 && token.isWord("ORDER")) {
            // ORDER counts only when BY is the next token that is not trivia, so the two words may
            // stand apart.
            int next = i + 1;
            while (next < tokens.size() && tokens.at(next).isTrivia())
                ++next;
            if (next < tokens.size() && tokens.at(next).isWord("BY")) {
                clauses.order = token.start;
                clauses.orderTextStart = afterKeyword(sql, tokens.at(next));
            }
        }
    }
    // The filter runs up to ORDER BY, or to end without one. Each token in it that is not
    // whitespace overwrites the flag, so the last one decides: "A = 1 -- x" sets it, "A = 1 -- x"
    // followed by a line with "and B = 2" clears it.
    const int filterEnd = clauses.order >= 0 ? clauses.order : end;
    for (const db::SqlToken& token : tokens) {
        if (clauses.where >= 0 && token.start >= clauses.filterStart && token.start < filterEnd &&
            token.kind != db::SqlTokenKind::Whitespace)
            clauses.filterEndsInLineComment = token.kind == db::SqlTokenKind::LineComment;
    }
    return clauses;
}

} // namespace

QString titleOrderStatement(const QString& sql, const QString& fieldName) {
    // The final line break belongs to no clause.
    const int end = sql.size() - 2;
    const Clauses clauses = topLevelClauses(sql, end);
    // An empty or reversed range gives an empty string; mid with a negative length would return
    // the rest of the text instead.
    const auto slice = [&sql](int from, int to) { return from < to ? sql.mid(from, to - from) : QString(); };

    // Keeps what stands before the first of the two clauses, or the whole text when there is
    // neither. A GROUP BY between WHERE and ORDER BY travels with the filter text.
    QString statement = sql.left(clauses.where >= 0 ? clauses.where : clauses.order >= 0 ? clauses.order : sql.size());
    if (clauses.where >= 0) {
        const QString filter =
            lookup::trimmedControls(slice(clauses.filterStart, clauses.order >= 0 ? clauses.order : end));
        if (!filter.isEmpty())
            statement += QStringLiteral(" where ") + filter;
        // Trimming took away the line break that ended the comment; without a new one the ORDER BY
        // below would become part of the comment.
        if (!filter.isEmpty() && clauses.filterEndsInLineComment)
            statement += QLatin1String("\r\n");
    }

    const QString quoted = lookup::quotedName(fieldName);
    const QString orderText = clauses.order >= 0 ? slice(clauses.orderTextStart, end) : QString();
    // An order clause that is just the quoted name, with no direction, is dropped, and the
    // statement goes back unsorted.
    if (orderText == quoted)
        return statement;
    const bool ascendingNow =
        clauses.order > 0 && sql.mid(clauses.order - 1).startsWith(QStringLiteral(" order by ") + quoted + Ascending);
    return statement + QStringLiteral(" order by ") + quoted + (ascendingNow ? Descending : Ascending);
}

void OrdenaPeloTitulo(ui::DataGrid& grid, int column) {
    lookup::WaitCursor hourglass;
    db::DataSource* source = grid.dataSource();
    db::Query* query = source ? source->query() : nullptr;
    const QString fieldName = grid.fieldName(column);
    if (!query || fieldName.isEmpty())
        return;

    const QStringList oldLines = query->sql().strings();
    QString old;
    // Builds the form titleOrderStatement expects, where the last two characters are a line break.
    for (const QString& line : oldLines)
        old += line + QLatin1String("\r\n");
    // Copied before the text changes, because both the new statement and the restored one get
    // these values after their text is set.
    const db::Params values = query->params();
    try {
        const QString statement = titleOrderStatement(old, fieldName);
        query->sql().setStrings({statement});
        query->setParams(values);
        query->close();
        query->open();
    } catch (const std::exception&) {
        ui::error(QStringLiteral("Erro no filtro!"));
        query->sql().setStrings(oldLines);
        query->setParams(values);
        // This reopening is outside the try block, so an error from it goes on to the caller and
        // the abort below is not reached.
        query->close();
        query->open();
        ui::abort();
    }
}
