#pragma once
// How the lookup dialogs compose their statements. The caller's statement is never parsed: it is
// wrapped as a derived table, and the user's filter and sort live in two sections of the query's
// line list, each opened by a marker comment line:
//
//     0  SELECT * FROM (
//     1  <the caller's statement, as one entry>
//     2  )
//     3  /* Clausula WHERE */          filter section: this line up to the order marker
//     .  WHERE <column> <predicate>   (after a search)
//     4  /* Clausula ORDER BY */       order section: this line to the end
//     5  ORDER BY "<column>"          (after a title click, or from the caller's order column)
//
// A search replaces only the filter section and a title click only the order section, so a sort
// survives a new search and a filter a new sort. Text the user types only ever lands inside a
// string literal with every quote doubled.

#include <QString>
#include <QStringList>

namespace db {
class Query;
}

namespace lookup {

QString filterMarker();
QString orderMarker();

// The last line holding the marker anywhere in it (case-sensitive); 0 when no line does.
int lastLineWith(const QStringList& lines, const QString& marker);

// Without the blanks and control characters (code 32 and below) at either end.
QString trimmedControls(const QString& text);

// A column name as an identifier: between double quotes, every double quote inside it doubled.
QString quotedName(const QString& name);
// "ORDER BY " and the quoted name.
QString orderLine(const QString& fieldName);

// The three letter-case modes of a search.
enum class LetterCase {
    Upper, // Upper("C") against the text with a to z raised
    Lower, // Lower("C") against the text with A to Z lowered
    Exact  // "C" against the text as typed
};

// The search text for a mode: only the 26 unaccented letters change case; the server's Upper and
// Lower do convert accented ones, so "pão" in capitals mode looks for "PãO", as the user has
// always seen it behave.
QString searchValue(const QString& typed, LetterCase mode);
QString columnExpression(const QString& column, LetterCase mode);

// The lines with their filter section replaced by the marker and "WHERE " + the column expression
// + " " + the predicate (see AplicaFiltro).
QStringList filteredLines(QStringList lines, const QString& column, const QString& operador, const QString& typed,
                          LetterCase mode);

} // namespace lookup

// Closes the query, replaces its lines by the marker layout (the order line only when orderColumn
// holds more than blanks; the name is trimmed) and opens it.
void MontaSQLPesquisa(db::Query& query, const QString& statement, const QString& orderColumn = {});

// The comparison after the column expression of a filter line, always ending in one blank.
// "Contendo", "Iniciado" and "Finalizado" (exact case) give LIKE patterns; any other operator is
// written as given and compares with a text. The value loses its leading and trailing blanks and
// control characters (and any NUL) and becomes a string literal with every quote doubled.
QString Predicado(const QString& operador, const QString& valor);

// Replaces the filter section by the marker and "WHERE " + the column expression + " " + the
// predicate, then opens the query. A statement the server rejects leaves the query closed with the
// new lines and reaches the caller.
void AplicaFiltro(db::Query& query, const QString& column, const QString& operador, const QString& typed,
                  lookup::LetterCase mode);

// Replaces the order section by the marker and the ascending order on the field, then opens the query.
void AplicaOrdem(db::Query& query, const QString& fieldName);
