/*
 * Collects, on construction, the declared types of the columns of the tables a statement names,
 * and answers from that map which types a reference may have. Assigned values take another path:
 * the catalog is asked for the target table alone, and each range goes to a callback. Ranges
 * include both ends. The pieces are held by reference, so they must outlive this object.
 */
#include "db/oracle/StatementColumns.h"

#include <algorithm>

namespace db::oracle {

bool isDateType(const QString& declaredType) {
    const QString d = declaredType.toUpper();
    return d.startsWith(QLatin1String("DATE")) || d.startsWith(QLatin1String("TIMESTAMP"));
}

bool isNumberType(const QString& declaredType) {
    const QString d = declaredType.toUpper();
    for (const char* n : {"NUMBER", "INT", "SMALLINT", "FLOAT", "DECIMAL", "NUMERIC", "REAL", "DOUBLE"}) {
        if (d.startsWith(QLatin1String(n)))
            return true;
    }
    return false;
}

// schema is written only when a qualifier stands there, so callers pass it in empty. For s.t at k
// = 2 the result is 5, for a plain t it is 3.
int tableName(const SqlPieces& p, int k, QString& schema, QString& table) {
    if (!p.isName(k))
        return -1;
    if (p.isOp(k + 1, ".") && p.isName(k + 2)) {
        schema = nameOf(p, k);
        table = nameOf(p, k + 2);
        return k + 3;
    }
    table = nameOf(p, k);
    return k + 1;
}

StatementColumns::StatementColumns(TranslationCatalog& catalog, const SqlPieces& pieces)
    : m_catalog(catalog), m_p(pieces) {
    for (int k = 1; k < m_p.size(); ++k) {
        // DELETE t without FROM puts the table at index 1, where DELETE itself is the word before
        // it.
        const bool deleted = k == 1 && m_p.isWord(0, "DELETE") && !m_p.isWord(1, "FROM");
        if (!oneOf(m_p, k - 1, {"FROM", "JOIN", "UPDATE"}) && !deleted &&
            !(m_p.isOp(k - 1, ",") && inFromClause(k - 1)))
            continue;
        QString schema, table;
        const int after = tableName(m_p, k, schema, table);
        if (after < 0)
            continue;
        // A table without an alias is its own qualifier. The excluded words may follow a table
        // name directly and would otherwise be taken for its alias.
        const QString alias = m_p.isName(after) && !isClauseWord(m_p, after) &&
                                      !oneOf(m_p, after,
                                             {"GROUP", "ORDER", "LEFT", "RIGHT", "INNER", "FULL", "CROSS", "UNION",
                                              "MINUS", "INTERSECT", "CONNECT", "START"})
                                  ? nameOf(m_p, after)
                                  : table;
        // A table the catalog has no columns for leaves its alias unbound, so references through
        // it fall back to the bare column name.
        for (const auto& column : m_catalog.tableColumns(schema, table)) {
            const QString type = column.second.toUpper();
            m_namedColumns[column.first.toUpper()].append(type);
            m_namedColumns[alias + QLatin1Char('.') + column.first.toUpper()].append(type);
            m_qualifiers.insert(alias);
        }
    }
}

bool StatementColumns::holdsText(int first, int last) const {
    const QStringList types = referenceTypes(first, last);
    // No types means unknown, not text, so the answer is then false.
    return !types.isEmpty() && std::none_of(types.begin(), types.end(),
                                            [](const QString& type) { return isNumberType(type) || isDateType(type); });
}

QStringList StatementColumns::referenceTypes(int first, int last) const {
    if (first == last)
        return m_p.isName(first) ? m_namedColumns.value(nameOf(m_p, first)) : QStringList();
    if (last - first != 2 || !m_p.isOp(first + 1, ".") || !m_p.isName(first) || !m_p.isName(last))
        return {};
    const QString qualifier = nameOf(m_p, first);
    const QString column = nameOf(m_p, last);
    return m_namedColumns.value(m_qualifiers.contains(qualifier) ? qualifier + QLatin1Char('.') + column : column);
}

bool StatementColumns::inFromClause(int k) const {
    const int depth = m_p.depth(k);
    // Walks back at the comma's own depth, skipping deeper pieces. In FROM a, b it reaches FROM;
    // in IN (1, 2) it leaves the parentheses, and the comma separates no tables.
    for (int i = k - 1; i >= 0 && m_p.depth(i) >= depth; --i) {
        if (m_p.depth(i) != depth)
            continue;
        if (m_p.isWord(i, "FROM"))
            return true;
        if (oneOf(m_p, i, {"SELECT", "WHERE", "SET", "VALUES", "BY", "ON", "HAVING"}))
            return false;
    }
    return false;
}

QHash<QString, QString> StatementColumns::columnTypes(const QString& schema, const QString& table,
                                                      QStringList* order) const {
    QHash<QString, QString> types;
    for (const auto& c : m_catalog.tableColumns(schema, table)) {
        types.insert(c.first.toUpper(), c.second);
        // The hash has no order, so the catalog's order is kept apart for an INSERT without a
        // column list.
        if (order)
            order->append(c.first.toUpper());
    }
    return types;
}

void StatementColumns::forEachAssignedValue(const AssignedValue& convert) const {
    if (m_p.isWord(0, "INSERT") && m_p.isWord(1, "INTO"))
        convertInsert(convert);
    else if (m_p.isWord(0, "UPDATE"))
        convertUpdate(convert);
}

void StatementColumns::convertInsert(const AssignedValue& wrap) const {
    QString schema, table;
    int k = tableName(m_p, 2, schema, table);
    if (k < 0)
        return;
    if (m_p.isName(k) && !oneOf(m_p, k, {"VALUES", "SELECT", "WITH"}))
        ++k;
    QStringList allColumns;
    const QHash<QString, QString> types = columnTypes(schema, table, &allColumns);
    QStringList columns;
    if (m_p.isOp(k, "(")) {
        for (const auto& c : splitAtCommas(m_p, k + 1, m_p.match(k) - 1, m_p.depth(k) + 1))
            columns.append(nameOf(m_p, c.second));
        k = m_p.match(k) + 1;
    } else {
        columns = allColumns;
    }
    if (!m_p.isWord(k, "VALUES") || !m_p.isOp(k + 1, "("))
        return;
    // Splitting one level inside the parentheses keeps a nested call such as F(a, b) whole as one
    // value.
    const auto values = splitAtCommas(m_p, k + 2, m_p.match(k + 1) - 1, m_p.depth(k + 1) + 1);
    for (int i = 0; i < values.size() && i < columns.size(); ++i)
        wrap(values[i].first, values[i].second, types.value(columns[i]));
}

void StatementColumns::convertUpdate(const AssignedValue& wrap) const {
    QString schema, table;
    int k = tableName(m_p, 1, schema, table);
    if (k < 0)
        return;
    if (m_p.isName(k) && !m_p.isWord(k, "SET"))
        ++k;
    if (!m_p.isWord(k, "SET"))
        return;
    int last = k + 1;
    // Only a WHERE outside parentheses ends the SET list; one in a subquery lies deeper.
    while (last < m_p.size() && !(m_p.depth(last) == 0 && m_p.isWord(last, "WHERE")))
        ++last;
    const QHash<QString, QString> types = columnTypes(schema, table, nullptr);
    for (const auto& item : splitAtCommas(m_p, k + 1, last - 1, 0)) {
        int eq = item.first;
        while (eq <= item.second && !m_p.isOp(eq, "="))
            ++eq;
        // The name just before the first = is the column, so t.sal = 1 gives sal. A list such as
        // (a, b) = (SELECT ...) has a parenthesis there and is skipped.
        if (eq > item.second || !m_p.isName(eq - 1))
            continue;
        wrap(eq + 1, item.second, types.value(nameOf(m_p, eq - 1)));
    }
}

} // namespace db::oracle
