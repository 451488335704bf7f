#include "db/oracle/SqliteDialect.h"

#include "db/DatabaseError.h"
#include "db/oracle/ComparedColumns.h"
#include "db/oracle/Concatenation.h"
#include "db/oracle/JoinOrder.h"
#include "db/oracle/OuterJoinRewrite.h"
#include "db/oracle/RoutineCall.h"
#include "db/oracle/SelectList.h"
#include "db/oracle/SqlPieces.h"
#include "db/oracle/StatementColumns.h"
#include "db/oracle/TokenRewrites.h"

#include <algorithm>

namespace db::oracle {

namespace {

const char* conversionFor(const QString& declaredType) {
    if (isDateType(declaredType))
        return "ORA_NLS_DATE(";
    return isNumberType(declaredType) ? "ORA_NLS_NUMBER(" : nullptr;
}

// Translates one SQL statement (a whole statement, or one statement of a block).

class SqliteStatement {
public:
    SqliteStatement(TranslationCatalog& catalog, const QString& source, const QVector<SqlToken>& tokens,
                    const Translation& t)
        : m_catalog(catalog), m_p(source, tokens), m_t(t) {}

    QByteArray run(QHash<QString, FieldType>* hints) {
        refuseDateArithmetic();
        rewriteTokens();
        convertComparedLiterals();
        convertTextComparedWithNumbers();
        // SQLite's || yields NULL when either side is NULL.
        rewriteConcatenation(m_p, QStringLiteral("ORA_CONCAT("), QStringLiteral(")"));
        rewriteNullOrdering();
        const QVector<QueryLevel> levels = findQueryLevels(m_p);
        refuseRowidOfDerivedTables(levels);
        nameSelectColumns(m_p, levels, hints, nullptr);
        for (const QueryLevel& q : levels) {
            keepJoinOrder(m_p, q);
            rewriteOuterJoins(m_p, q, OuterJoinPlacement::AfterAllTables);
        }
        // Text bound into a NUMBER or DATE column converts with the session's national settings.
        m_columns.forEachAssignedValue([this](int first, int last, const QString& type) { wrap(first, last, type); });
        rewriteCreateIndex();
        rewriteCreateTemporaryTable();
        return m_p.render().trimmed().toUtf8();
    }

private:
    void rewriteTokens() {
        for (int k = 0; k < m_p.size(); ++k) {
            if (rewriteParameterOrLiteral(m_p, k, m_t, "?"))
                continue;
            Piece& pc = m_p.at(k);
            const SqlToken& t = pc.token;
            switch (t.kind) {
            case SqlTokenKind::Word:
                if (m_p.isOp(k - 1, ".")) {
                    pc.out = t.text.toUpper();
                    break;
                }
                k = rewriteWord(k);
                break;
            case SqlTokenKind::Operator:
                rewriteDivision(m_p, k);
                break;
            default:
                break;
            }
        }
        addDeleteFrom(m_p);
        if (m_p.isWord(0, "TRUNCATE") && m_p.isWord(1, "TABLE")) {
            m_p.at(0).out = QStringLiteral("DELETE");
            m_p.at(1).out = QStringLiteral("FROM");
        }
    }

    // Returns the last index consumed.
    int rewriteWord(int k) {
        if (const int last = rewriteRoutineCall(m_p, k, m_catalog); last >= 0)
            return last;
        Piece& pc = m_p.at(k);
        const bool call = m_p.isOp(k + 1, "(");
        const bool member = m_p.isOp(k + 1, ".");
        if (pc.token.isWord("NVL") && call) {
            pc.out = QStringLiteral("IFNULL");
        } else if (pc.token.isWord("SYSDATE") && !call && !member) {
            // Dates are canonical text here, so Oracle's date arithmetic would silently compute garbage.
            if (m_p.isOp(k + 1, "+") || m_p.isOp(k + 1, "-") || m_p.isOp(k - 1, "+") || m_p.isOp(k - 1, "-"))
                unsupported(QStringLiteral("date arithmetic"));
            pc.out = QStringLiteral("?%1").arg(m_t.sysdateSlot());
        } else if (pc.token.isWord("USER") && !call && !member) {
            pc.out = QStringLiteral("?%1").arg(m_t.userSlot());
        } else if (member && m_p.isName(k + 2) && m_catalog.isSessionTable(nameOf(m_p, k), nameOf(m_p, k + 2))) {
            pc.out = QStringLiteral("TEMP"); // the session's own copy of a global temporary table
        } else if (pc.token.isWord("MINUS")) {
            pc.out = QStringLiteral("EXCEPT");
        } else {
            refuseUntranslatable(m_p, k);
            pc.out = pc.token.text.toUpper();
        }
        return k;
    }

    // Dates are canonical text here, so Oracle's date arithmetic (date +/- days, date - date) would
    // silently compute on text: it is refused wherever an operand may be a DATE column of a table
    // the statement names, or is a TO_DATE call.
    void refuseDateArithmetic() const {
        const auto isDate = [&](int first, int last) {
            if (m_p.isOp(last, ")"))
                return m_p.isWord(m_p.match(last) - 1, "TO_DATE");
            const QStringList types = m_columns.referenceTypes(first, last);
            return std::any_of(types.begin(), types.end(), isDateType);
        };
        for (int k = 1; k + 1 < m_p.size(); ++k) {
            if (!m_p.isOp(k, "+") && !m_p.isOp(k, "-"))
                continue;
            if (m_p.isOp(k - 1, "(") && m_p.isOp(k + 1, ")"))
                continue; // the outer-join marker (+)
            const int leftFirst = m_p.isOp(k - 2, ".") && m_p.isName(k - 3) ? k - 3 : k - 1;
            int rightLast = k + 1;
            if (m_p.isOp(k + 1, "("))
                rightLast = m_p.match(k + 1);
            else if (m_p.isName(k + 1) && m_p.isOp(k + 2, "("))
                rightLast = m_p.match(k + 2);
            else if (m_p.isName(k + 1) && m_p.isOp(k + 2, ".") && m_p.isName(k + 3))
                rightLast = k + 3;
            if (isDate(leftFirst, k - 1) || isDate(k + 1, rightLast))
                unsupported(QStringLiteral("date arithmetic"));
        }
    }

    // Oracle compares a NUMBER with text by turning the text into a number (ORA-01722 when it is
    // none), whereas SQLite ranks any text above every number; a DATE it compares with the text
    // read in the session's date format, whereas here dates are canonical text. A string literal
    // compared with a known DATE column becomes that date; compared with a column that may hold
    // numbers or dates, such as a derived table's column, it passes through ORA_COMPARED_LITERAL,
    // which converts it as the column's value needs. Columns known to hold text keep the plain
    // comparison, and a DATE column its index, as its converted literal is constant.
    void convertComparedLiterals() {
        const auto isLiteral = [&](int k) {
            return m_p.token(k).kind == SqlTokenKind::String && !m_p.token(k).text.isEmpty();
        };
        forEachComparedColumn(m_p, isLiteral, false, [&](int literal, int first, int last) {
            if (oneOf(m_p, last, {"END", "NULL", "ROWID"}))
                return;
            const QStringList types = m_columns.referenceTypes(first, last);
            const bool dates = !types.isEmpty() && std::all_of(types.begin(), types.end(), isDateType);
            if (!types.isEmpty() && !dates && std::none_of(types.begin(), types.end(), isNumberType))
                return;
            Piece& pc = m_p.at(literal);
            pc.before.prepend(dates ? QStringLiteral("ORA_NLS_DATE(")
                                    : QStringLiteral("ORA_COMPARED_LITERAL(") + m_p.text(first, last) +
                                          QStringLiteral(", "));
            pc.after.append(QLatin1Char(')'));
        });
    }

    // The other way round, SQLite gives a number compared with a TEXT column the column's text
    // affinity, so '02' = 2 finds nothing where Oracle reads the text as the number 2 (ORA-01722
    // when it is none). A column known to hold text is read as a number against a number literal;
    // against a parameter only when the value bound is a number, which is known when it runs.
    void convertTextComparedWithNumbers() {
        const auto isNumberOrParameter = [&](int k) {
            return m_p.token(k).kind == SqlTokenKind::Number || m_p.token(k).kind == SqlTokenKind::Parameter;
        };
        forEachComparedColumn(m_p, isNumberOrParameter, true, [&](int value, int first, int last) {
            if (!m_columns.holdsText(first, last))
                return;
            if (m_p.token(value).kind == SqlTokenKind::Number) {
                m_p.at(first).before.prepend(QStringLiteral("ORA_NLS_NUMBER("));
                m_p.at(last).after.append(QLatin1Char(')'));
            } else {
                m_p.at(first).before.prepend(QStringLiteral("ORA_COMPARED_TEXT("));
                m_p.at(last).after.append(QStringLiteral(", ") + m_p.text(value, value) + QLatin1Char(')'));
            }
        });
    }

    // Oracle sorts NULL as the largest value (last ascending, first descending), SQLite as the smallest.
    void rewriteNullOrdering() {
        for (int k = 0; k + 1 < m_p.size(); ++k) {
            if (!m_p.isWord(k, "ORDER") || !m_p.isWord(k + 1, "BY"))
                continue;
            const int depth = m_p.depth(k);
            int last = k + 2;
            while (last < m_p.size() && m_p.depth(last) >= depth && !m_p.isOp(last, ";") &&
                   !(m_p.depth(last) == depth &&
                     oneOf(m_p, last, {"UNION", "INTERSECT", "MINUS", "EXCEPT", "FOR", "ROWS", "RANGE"})))
                ++last;
            for (const auto& item : splitAtCommas(m_p, k + 2, last - 1, depth)) {
                bool explicitNulls = false;
                for (int i = item.first; i <= item.second; ++i)
                    explicitNulls = explicitNulls || (m_p.depth(i) == depth && m_p.isWord(i, "NULLS"));
                if (!explicitNulls)
                    m_p.at(item.second).after += m_p.isWord(item.second, "DESC") ? QStringLiteral(" NULLS FIRST")
                                                                                 : QStringLiteral(" NULLS LAST");
            }
            k = last - 1;
        }
    }

    // SQLite gives a derived table a rowid that is always NULL, so ROWID of a derived table that
    // does not select one is refused as Oracle refuses the ROWID of a view that has none. A derived
    // table that selects ROWID (or *) passes it on under that name.
    void refuseRowidOfDerivedTables(const QVector<QueryLevel>& levels) const {
        const auto selectsRowid = [&](int select) {
            for (const QueryLevel& q : levels) {
                if (q.select != select)
                    continue;
                const int last = (q.from >= 0 ? q.from : q.end + 1) - 1;
                for (const auto& item : splitAtCommas(m_p, select + 1, last, q.depth)) {
                    if (m_p.isOp(item.second, "*") ||
                        nameOf(m_p, item.second).compare(QLatin1String("ROWID"), Qt::CaseInsensitive) == 0)
                        return true;
                }
            }
            return false;
        };
        for (int k = 0; k < m_p.size(); ++k) {
            if (!m_p.isWord(k, "ROWID") || m_p.isOp(k + 1, "(") || m_p.isWord(k - 1, "AS"))
                continue;
            const auto level = std::find_if(levels.begin(), levels.end(),
                                            [&](const QueryLevel& q) { return q.select < k && k <= q.end; });
            if (level == levels.end() || level->from < 0)
                continue;
            const QString qualifier = m_p.isOp(k - 1, ".") && m_p.isName(k - 2) ? nameOf(m_p, k - 2) : QString();
            const int fromEnd = (level->where >= 0 ? level->where : level->clauseEnd) - 1;
            const auto items = splitAtCommas(m_p, level->from + 1, fromEnd, level->depth);
            for (const auto& item : items) {
                if (!m_p.isOp(item.first, "(") || !m_p.isWord(item.first + 1, "SELECT"))
                    continue;
                const bool named = m_p.isName(item.second) && item.second > m_p.match(item.first);
                const bool meant =
                    qualifier.isEmpty() ? items.size() == 1 : named && nameOf(m_p, item.second) == qualifier;
                if (meant && !selectsRowid(item.first + 1))
                    throw DatabaseError::oracle(
                        1446,
                        QStringLiteral("cannot select ROWID from, or sample, a view with DISTINCT, GROUP BY, etc."));
            }
        }
    }

    void wrap(int first, int last, const QString& declaredType) {
        if (first > last)
            return;
        if (const char* function = conversionFor(declaredType)) {
            m_p.at(first).before.prepend(QLatin1String(function));
            m_p.at(last).after.append(QLatin1Char(')'));
        }
    }

    // SQLite names the schema on the index, never on its table: CREATE INDEX s.ix ON t (...).
    void rewriteCreateIndex() {
        int k = 1;
        if (!m_p.isWord(0, "CREATE"))
            return;
        if (m_p.isWord(k, "UNIQUE"))
            ++k;
        if (!m_p.isWord(k, "INDEX"))
            return;
        const int indexAt = k + 1;
        QString indexSchema, index;
        const int on = tableName(m_p, indexAt, indexSchema, index);
        if (on < 0 || !m_p.isWord(on, "ON"))
            return;
        QString tableSchema, table;
        if (tableName(m_p, on + 1, tableSchema, table) < 0 || tableSchema.isEmpty())
            return;
        if (!indexSchema.isEmpty() && indexSchema.compare(tableSchema, Qt::CaseInsensitive) != 0)
            unsupported(QStringLiteral("an index in another schema than its table"));
        m_p.blank(on + 1, on + 2);
        if (indexSchema.isEmpty())
            m_p.at(indexAt).before = tableSchema + QLatin1Char('.');
    }

    // CREATE GLOBAL TEMPORARY TABLE s.t (...) ON COMMIT PRESERVE ROWS becomes the definition of the
    // session's copy, CREATE TEMP TABLE t (...); the translator has already read s and t.
    void rewriteCreateTemporaryTable() {
        if (m_t.sessionTable.isEmpty())
            return;
        const int columnsEnd = m_p.isOp(7, "(") ? m_p.match(7) : -1;
        const bool preserveRows = columnsEnd > 0 && columnsEnd + 5 == m_p.size() && m_p.isWord(columnsEnd + 1, "ON") &&
                                  m_p.isWord(columnsEnd + 2, "COMMIT") && m_p.isWord(columnsEnd + 4, "ROWS");
        if (!preserveRows || !m_p.isWord(columnsEnd + 3, "PRESERVE"))
            unsupported(QStringLiteral("a global temporary table without ON COMMIT PRESERVE ROWS"));
        m_p.blank(1, 1);
        m_p.at(2).out = QStringLiteral("TEMP");
        m_p.blank(4, 5);
        m_p.blank(columnsEnd + 1, columnsEnd + 4);
    }

    TranslationCatalog& m_catalog;
    SqlPieces m_p;
    const Translation& m_t;
    StatementColumns m_columns{m_catalog, m_p};
};

class SqliteTarget : public DialectTarget {
public:
    QByteArray statement(TranslationCatalog& catalog, const QString& source, const QVector<SqlToken>& tokens,
                         const Translation& t, ResultNames* result) const override {
        return SqliteStatement(catalog, source, tokens, t).run(result ? &result->typeHints : nullptr);
    }
};

} // namespace

const DialectTarget& sqliteTarget() {
    static const SqliteTarget target;
    return target;
}

} // namespace db::oracle
