#include "db/oracle/PostgresDialect.h"

#include "db/oracle/ComparedColumns.h"
#include "db/oracle/Concatenation.h"
#include "db/oracle/OuterJoinRewrite.h"
#include "db/oracle/RoutineCall.h"
#include "db/oracle/SelectList.h"
#include "db/oracle/SqlPieces.h"
#include "db/oracle/StatementColumns.h"
#include "db/oracle/TokenRewrites.h"

#include <algorithm>

namespace db::oracle {

namespace {

bool hasLowerCase(const QString& name) {
    return std::any_of(name.begin(), name.end(), [](QChar c) { return c.isLower(); });
}

// Oracle's date format elements that PostgreSQL spells otherwise: names of months and days follow
// the session's language only behind TM, and seconds past midnight are SSSS.
QString postgresFormatModel(const QString& oracle) {
    QString out;
    for (int i = 0; i < oracle.size();) {
        const QStringView rest = QStringView(oracle).mid(i);
        if (rest.startsWith(QLatin1Char('"'))) {
            const int close = oracle.indexOf(QLatin1Char('"'), i + 1);
            const int end = close < 0 ? oracle.size() : close + 1;
            out += oracle.mid(i, end - i);
            i = end;
            continue;
        }
        if (rest.startsWith(QLatin1String("SSSSS"), Qt::CaseInsensitive)) {
            out += QLatin1String("SSSS");
            i += 5;
            continue;
        }
        bool named = false;
        for (const char* element : {"MONTH", "MON", "DAY", "DY"}) {
            const int length = int(qstrlen(element));
            if (rest.startsWith(QLatin1String(element), Qt::CaseInsensitive)) {
                out += QLatin1String("TM") + oracle.mid(i, length);
                i += length;
                named = true;
                break;
            }
        }
        if (!named)
            out += oracle.at(i++);
    }
    return out;
}

// Translates one SQL statement (a whole statement, or one statement of a block).
class PostgresStatement {
public:
    PostgresStatement(TranslationCatalog& catalog, const QString& source, const QVector<SqlToken>& tokens,
                      const Translation& t)
        : m_catalog(catalog), m_p(source, tokens), m_t(t) {}

    QByteArray run(ResultNames* result) {
        if (!m_t.sessionTable.isEmpty())
            unsupported(QStringLiteral("a global temporary table defined by a session of the server"));
        rewriteTokens();
        rewriteFormatModels();
        castTextOperands();
        convertTextComparedWithNumbers();
        // PostgreSQL's || yields NULL when either side is NULL; concat() skips NULLs, and Oracle
        // reads the empty text it gives for all NULLs as NULL.
        rewriteConcatenation(m_p, QStringLiteral("NULLIF(CONCAT("), QStringLiteral("), '')"));
        const QVector<QueryLevel> levels = findQueryLevels(m_p);
        nameDerivedTables(levels);
        nameSelectColumns(m_p, levels, nullptr, result ? &result->exactNames : nullptr);
        for (const QueryLevel& q : levels)
            rewriteOuterJoins(m_p, q, OuterJoinPlacement::NextToItsTables);
        m_columns.forEachAssignedValue(
            [this](int first, int last, const QString& type) { convertAssignedNumber(first, last, type); });
        rewriteDefinitions();
        return m_p.render().trimmed().toUtf8();
    }

private:
    void rewriteTokens() {
        for (int k = 0; k < m_p.size(); ++k) {
            if (rewriteParameterOrLiteral(m_p, k, m_t, "$"))
                continue;
            Piece& pc = m_p.at(k);
            const SqlToken& t = pc.token;
            switch (t.kind) {
            case SqlTokenKind::QuotedIdentifier:
                if (!hasLowerCase(t.text))
                    pc.out = quotedName(t.text.toLower());
                break;
            case SqlTokenKind::Word:
                if (m_p.isOp(k - 1, ".")) {
                    pc.out = t.isWord("ROWID") ? QStringLiteral("CTID") : t.text.toUpper();
                    if (oneOf(m_p, k, {"NEXTVAL", "CURRVAL"}))
                        unsupported(t.text.toUpper());
                    break;
                }
                k = rewriteWord(k);
                break;
            case SqlTokenKind::Operator:
                if (!rewriteDivision(m_p, k) && t.isOperator("^="))
                    pc.out = QStringLiteral("<>");
                break;
            default:
                break;
            }
        }
        addDeleteFrom(m_p);
    }

    // Returns the last index consumed.
    int rewriteWord(int k) {
        if (const int last = rewriteRoutineCall(m_p, k, m_catalog); last >= 0)
            return last;
        Piece& pc = m_p.at(k);
        const bool call = m_p.isOp(k + 1, "(");
        const bool member = m_p.isOp(k + 1, ".");
        if (pc.token.isWord("NVL") && call) {
            pc.out = QStringLiteral("COALESCE");
        } else if (pc.token.isWord("SYSDATE") && !call && !member) {
            // The server's clock in the workstation's time zone (the session's own is UTC, see the
            // driver's login), to the second, as Oracle's DATE holds it.
            pc.out = QStringLiteral(
                "CAST(CURRENT_TIMESTAMP AT TIME ZONE current_setting('r207.sysdate_zone') AS TIMESTAMP(0))");
        } else if (pc.token.isWord("USER") && !call && !member) {
            pc.out = QStringLiteral("UPPER(SESSION_USER)");
        } else if (pc.token.isWord("ROWID") && !call && !member) {
            pc.out = QStringLiteral("CTID");
        } else if (pc.token.isWord("DUAL") && m_p.isWord(k - 1, "FROM") && !member) {
            m_p.blank(k - 1, k); // a SELECT without FROM returns its one row
        } else if (pc.token.isWord("SYS") && m_p.isWord(k - 1, "FROM") && member && m_p.isWord(k + 2, "DUAL")) {
            m_p.blank(k - 1, k + 2);
            return k + 2;
        } else if (member && m_p.isName(k + 2) && m_catalog.isSessionTable(nameOf(m_p, k), nameOf(m_p, k + 2))) {
            m_p.blank(k, k + 2);
            pc.out = QStringLiteral("pg_temp.") + quotedName(sessionTableName(nameOf(m_p, k), nameOf(m_p, k + 2)));
            return k + 2;
        } else if (pc.token.isWord("MINUS")) {
            pc.out = QStringLiteral("EXCEPT");
        } else {
            refuseUntranslatable(m_p, k, {"DECODE"});
            pc.out = pc.token.text.toUpper();
        }
        return k;
    }

    // TO_DATE reads into a DATE, which holds the time of day (PostgreSQL's to_date drops it), and
    // both functions take the format models in Oracle's spelling; a model known only when the
    // statement runs cannot be translated.
    void rewriteFormatModels() {
        for (int k = 0; k + 1 < m_p.size(); ++k) {
            const bool toDate = m_p.isWord(k, "TO_DATE");
            const bool toNumber = m_p.isWord(k, "TO_NUMBER");
            if ((!toDate && !toNumber && !m_p.isWord(k, "TO_CHAR")) || !m_p.isOp(k + 1, "(") || m_p.isOp(k - 1, "."))
                continue;
            const int close = m_p.match(k + 1);
            const auto arguments = splitAtCommas(m_p, k + 2, close - 1, m_p.depth(k + 1) + 1);
            if (arguments.size() > 2)
                unsupported(m_p.token(k).text.toUpper() + QStringLiteral(" with national settings"));
            if (arguments.size() == 2) {
                const auto& model = arguments[1];
                if (model.first != model.second || m_p.token(model.first).kind != SqlTokenKind::String)
                    unsupported(QStringLiteral("a format model that is not a literal"));
                m_p.at(model.first).out =
                    QLatin1Char('\'') +
                    postgresFormatModel(m_p.token(model.first).text).replace(QLatin1Char('\''), QLatin1String("''")) +
                    QLatin1Char('\'');
            }
            if (toDate) {
                if (arguments.size() == 2)
                    m_p.at(k).out = QStringLiteral("TO_TIMESTAMP");
                else
                    m_p.blank(k, k); // the session's date style reads the text
                m_p.at(k).before.prepend(QStringLiteral("CAST("));
                m_p.at(close).after.append(QStringLiteral(" AS TIMESTAMP(0))"));
            } else if (arguments.size() == 1) {
                // Without a model both follow the session's settings: a plain conversion.
                m_p.blank(k, k);
                m_p.at(close).before.append(toNumber ? QStringLiteral(" AS NUMERIC") : QStringLiteral(" AS TEXT"));
                m_p.at(k + 1).before.prepend(QStringLiteral("CAST"));
            }
        }
    }

    // Oracle converts a NUMBER (or a DATE) to text where text is needed, as in LIKE, UPPER and
    // LOWER; PostgreSQL has no such operator or function for numbers. On text the cast changes nothing.
    void castTextOperands() {
        for (int k = 1; k + 1 < m_p.size(); ++k) {
            if (oneOf(m_p, k, {"UPPER", "LOWER"}) && m_p.isOp(k + 1, "(") && !m_p.isOp(k - 1, ".")) {
                m_p.at(k + 2).before.prepend(QStringLiteral("CAST("));
                m_p.at(m_p.match(k + 1)).before.append(QStringLiteral(" AS TEXT)"));
                continue;
            }
            if (!m_p.isWord(k, "LIKE"))
                continue;
            int last = m_p.isWord(k - 1, "NOT") ? k - 2 : k - 1;
            int first = last;
            if (m_p.isOp(last, ")")) {
                first = m_p.match(last);
                if (m_p.isName(first - 1) && !isClauseWord(m_p, first - 1))
                    --first;
            }
            while (m_p.isName(first) && m_p.isOp(first - 1, ".") && m_p.isName(first - 2))
                first -= 2;
            if (first < 0 || (!m_p.isName(first) && !m_p.isOp(first, "(")))
                continue;
            m_p.at(first).before.prepend(QStringLiteral("CAST("));
            m_p.at(last).after.append(QStringLiteral(" AS TEXT)"));
        }
    }

    // Oracle compares a text column with a number by reading the text as a number (ORA-01722 when
    // it is none); PostgreSQL has no such comparison. A NUMBER compared with a text literal needs
    // nothing: the server reads the literal as a number.
    void convertTextComparedWithNumbers() {
        const auto isNumber = [&](int k) { return m_p.token(k).kind == SqlTokenKind::Number; };
        forEachComparedColumn(m_p, isNumber, true, [&](int, int first, int last) {
            if (!m_columns.holdsText(first, last))
                return;
            m_p.at(first).before.prepend(QStringLiteral("CAST("));
            m_p.at(last).after.append(QStringLiteral(" AS NUMERIC)"));
        });
    }

    // A derived table needs a name here; Oracle lets it go without one.
    void nameDerivedTables(const QVector<QueryLevel>& levels) {
        int count = 0;
        for (const QueryLevel& q : levels) {
            if (q.from < 0)
                continue;
            const int fromEnd = (q.where >= 0 ? q.where : q.clauseEnd) - 1;
            for (const auto& item : splitAtCommas(m_p, q.from + 1, fromEnd, q.depth)) {
                if (m_p.isOp(item.first, "(") && m_p.match(item.first) == item.second)
                    m_p.at(item.second).after += QStringLiteral(" ORA_DERIVED_%1").arg(++count);
            }
        }
    }

    // Text assigned to a NUMBER column is read with a decimal comma, as the staging routines write
    // it; text that is no number fails as it does on Oracle (ORA-01722).
    void convertAssignedNumber(int first, int last, const QString& declaredType) {
        if (first != last || !isNumberType(declaredType))
            return;
        const SqlTokenKind kind = m_p.token(first).kind;
        if (kind != SqlTokenKind::Parameter && kind != SqlTokenKind::String)
            return;
        m_p.at(first).before.prepend(QStringLiteral("CAST(REPLACE(CAST("));
        m_p.at(first).after.append(QStringLiteral(" AS TEXT), ',', '.') AS NUMERIC)"));
    }

    // Oracle's column types in a table definition, and an index named with its schema, which
    // PostgreSQL always puts beside its table.
    void rewriteDefinitions() {
        if (!oneOf(m_p, 0, {"CREATE", "ALTER"}))
            return;
        for (int k = 1; k < m_p.size(); ++k) {
            if (m_p.isOp(k - 1, ".") || m_p.isOp(k + 1, "."))
                continue;
            if (m_p.isWord(k, "NUMBER"))
                m_p.at(k).out = QStringLiteral("NUMERIC");
            else if (oneOf(m_p, k, {"VARCHAR2", "NVARCHAR2"}))
                m_p.at(k).out = QStringLiteral("VARCHAR");
            else if (m_p.isWord(k, "DATE") && m_p.isName(k - 1))
                m_p.at(k).out = QStringLiteral("TIMESTAMP(0)");
            else if (m_p.isWord(k, "CLOB"))
                m_p.at(k).out = QStringLiteral("TEXT");
            else if (m_p.isWord(k, "BLOB"))
                m_p.at(k).out = QStringLiteral("BYTEA");
        }
        const int index = m_p.isWord(1, "UNIQUE") ? 2 : 1;
        if (m_p.isWord(0, "CREATE") && m_p.isWord(index, "INDEX") && m_p.isOp(index + 2, "."))
            m_p.blank(index + 1, index + 2);
    }

    TranslationCatalog& m_catalog;
    SqlPieces m_p;
    const Translation& m_t;
    StatementColumns m_columns{m_catalog, m_p};
};

class PostgresTarget : public DialectTarget {
public:
    QByteArray statement(TranslationCatalog& catalog, const QString& source, const QVector<SqlToken>& tokens,
                         const Translation& t, ResultNames* result) const override {
        return PostgresStatement(catalog, source, tokens, t).run(result);
    }
};

} // namespace

QString sessionTableName(const QString& schema, const QString& table) {
    return schema.toLower() + QLatin1Char('$') + table.toLower();
}

const DialectTarget& postgresTarget() {
    static const PostgresTarget target;
    return target;
}

} // namespace db::oracle
