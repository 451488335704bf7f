/*
 * Composes the SQL text of a lookup query and edits its filter and sort in place. MontaSQLPesquisa
 * lays down the wrapped statement with both marker lines, so it has to run before AplicaFiltro or
 * AplicaOrdem, which find those markers again in the query's current lines and swap the section
 * behind one of them. The query's line list is the only state; the functions in the namespace work
 * on copies of text and touch no query.
 */
#include "lookup/LookupSql.h"

#include "db/Query.h"
#include "lookup/WaitCursor.h"

namespace lookup {

QString filterMarker() {
    return QStringLiteral("/* Clausula WHERE */");
}

QString orderMarker() {
    return QStringLiteral("/* Clausula ORDER BY */");
}

int lastLineWith(const QStringList& lines, const QString& marker) {
    // The scan runs backwards because the caller's statement stands above the markers: the same
    // comment text inside it loses to the real marker further down.
    for (int index = lines.size() - 1; index >= 0; --index)
        if (lines.at(index).contains(marker))
            return index;
    return 0;
}

QString quotedName(const QString& name) {
    QString escaped = name;
    // A field named a"b comes out as "a""b", which the server reads back as the one name a"b.
    escaped.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

QString orderLine(const QString& fieldName) {
    return QStringLiteral("ORDER BY ") + quotedName(fieldName);
}

QString searchValue(const QString& typed, LetterCase mode) {
    QString value = typed;
    // The loop changes a copy, so the caller's text stays as typed. In Upper mode 'c' (99) becomes
    // 99 - 97 + 65 = 67, 'C'.
    for (QChar& c : value) {
        if (mode == LetterCase::Upper && c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
        else if (mode == LetterCase::Lower && c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() - 'A' + 'a');
    }
    return value;
}

QString columnExpression(const QString& column, LetterCase mode) {
    // The name comes from the result's own field names; quoting it by the identifier rule keeps a
    // name that holds a double quote from ending the identifier.
    const QString name = quotedName(column);
    switch (mode) {
    case LetterCase::Upper:
        return QStringLiteral("Upper(") + name + QLatin1Char(')');
    case LetterCase::Lower:
        return QStringLiteral("Lower(") + name + QLatin1Char(')');
    case LetterCase::Exact:
        // Exact leaves the switch and gets the bare quoted name below.
        break;
    }
    return name;
}

QString trimmedControls(const QString& text) {
    int begin = 0;
    int end = text.size();
    // Text made up of nothing but blanks moves begin up to end, so the second loop does not run
    // and the result is empty.
    while (begin < end && text.at(begin).unicode() <= 32)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 32)
        --end;
    return text.mid(begin, end - begin);
}

QStringList filteredLines(QStringList lines, const QString& column, const QString& operador, const QString& typed,
                          LetterCase mode) {
    // On a second search the filter marker is at 3, the old WHERE at 4 and the order marker at 5.
    // Erasing 3 and 4 pulls the order marker up to 3, and the two inserts push it back to 5 with
    // its ORDER BY line still behind it.
    const int filter = lastLineWith(lines, filterMarker());
    const int order = lastLineWith(lines, orderMarker());
    if (order > filter)
        lines.erase(lines.begin() + filter, lines.begin() + order);
    lines.insert(filter, filterMarker());
    // Column and text get the same mode, as in Upper("NOME") LIKE '%ANA%'; with different modes
    // the two sides could not match.
    lines.insert(filter + 1, QStringLiteral("WHERE ") + columnExpression(column, mode) + QLatin1Char(' ') +
                                 Predicado(operador, searchValue(typed, mode)));
    return lines;
}

} // namespace lookup

void MontaSQLPesquisa(db::Query& query, const QString& statement, const QString& orderColumn) {
    query.close();
    // The statement stays one entry however many line breaks it holds, so the markers land at 3
    // and 4.
    QStringList lines{QStringLiteral("SELECT * FROM ("), statement, QStringLiteral(")"), lookup::filterMarker(),
                      lookup::orderMarker()};
    const QString order = lookup::trimmedControls(orderColumn);
    if (!order.isEmpty())
        lines.append(lookup::orderLine(order));
    query.sql().setStrings(lines);
    query.open();
}

QString Predicado(const QString& operador, const QString& valor) {
    QString value = lookup::trimmedControls(valor);
    // The engine reads statement text only up to a NUL, which would cut the literal short.
    value.remove(QChar(0));
    // Doubling comes before the pattern is built, so the outer quotes stay single: O'Neil with
    // "Contendo" gives LIKE '%O''Neil%'.
    value.replace(QLatin1Char('\''), QLatin1String("''"));
    if (operador == QLatin1String("Contendo"))
        return QStringLiteral("LIKE '%") + value + QStringLiteral("%' ");
    if (operador == QLatin1String("Iniciado"))
        return QStringLiteral("LIKE '") + value + QStringLiteral("%' ");
    if (operador == QLatin1String("Finalizado"))
        return QStringLiteral("LIKE '%") + value + QStringLiteral("' ");
    return operador + QStringLiteral(" '") + value + QStringLiteral("' ");
}

void AplicaFiltro(db::Query& query, const QString& column, const QString& operador, const QString& typed,
                  lookup::LetterCase mode) {
    lookup::WaitCursor hourglass;
    query.sql().setStrings(lookup::filteredLines(query.sql().strings(), column, operador, typed, mode));
    query.open();
}

void AplicaOrdem(db::Query& query, const QString& fieldName) {
    lookup::WaitCursor hourglass;
    QStringList lines = query.sql().strings();
    // Needs the order marker in the lines. Old marker and ORDER BY go together and are both
    // appended again, so repeated clicks do not pile up order lines.
    lines.erase(lines.begin() + lookup::lastLineWith(lines, lookup::orderMarker()), lines.end());
    lines.append(lookup::orderMarker());
    lines.append(lookup::orderLine(fieldName));
    query.sql().setStrings(lines);
    query.open();
}
