#include "db/postgres/PostgresStatement.h"

#include "db/StatementProgress.h"

#include <QScopeGuard>

#include <libpq-fe.h>

#include <algorithm>

#include <vector>

namespace db::postgres {

namespace {

using Kind = oracle::Translation::Kind;

// A first batch small enough for a grid's first screen; later ones large enough that the round
// trips cost little next to the rows.
constexpr int kFirstBatch = 100;
constexpr int kBatch = 2000;

// The server folds an unquoted name's A to Z to lower case, so a name holding one of them was
// written quoted, possibly at an inner level that "SELECT *" passes through, and keeps its case.
bool writtenQuoted(const QString& name) {
    return std::any_of(name.cbegin(), name.cend(),
                       [](QChar c) { return c >= QLatin1Char('A') && c <= QLatin1Char('Z'); });
}

// The parameters ($n) a statement of a block uses: the server cannot tell the type of an untyped
// parameter that the statement never names.
QVector<bool> usedParameters(const QByteArray& text, int count) {
    QVector<bool> used(count, false);
    char quote = 0;
    for (int i = 0; i < text.size(); ++i) {
        const char c = text.at(i);
        if (quote) {
            quote = c == quote ? 0 : quote;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == '$') {
            int n = 0;
            while (i + 1 < text.size() && text.at(i + 1) >= '0' && text.at(i + 1) <= '9')
                n = n * 10 + (text.at(++i) - '0');
            if (n >= 1 && n <= count)
                used[n - 1] = true;
        }
    }
    return used;
}

} // namespace

PostgresStatement::PostgresStatement(PostgresConnection& connection,
                                     std::shared_ptr<const oracle::Translation> translation)
    : m_connection(connection), m_translation(std::move(translation)), m_values(m_translation->parameters.size()),
      m_firstBatch(kFirstBatch) {}

PostgresStatement::~PostgresStatement() {
    closeCursor();
}

void PostgresStatement::readsEveryRow() {
    m_firstBatch = kBatch;
}

void PostgresStatement::bind(int position, const QVariant& value) {
    m_values[position] = parameterValue(value);
}

void PostgresStatement::execute() {
    m_connection.checkConnected();
    m_rowsAffected = 0;
    // Failed or not, outside a unit of work the statement may end its transaction (a query's once
    // its cursor is closed).
    const auto ended = qScopeGuard([this] { m_connection.statementEnded(); });
    switch (m_translation->kind) {
    case Kind::Commit:
    case Kind::Rollback:
        m_connection.endTransaction(m_translation->kind == Kind::Commit);
        break;
    case Kind::SetRole:
        runSetRole();
        break;
    case Kind::Block:
        runBlock();
        break;
    case Kind::Command:
        runCommand();
        break;
    case Kind::Query:
        runQuery();
        break;
    }
}

void PostgresStatement::runSetRole() {
    const oracle::Translation& t = *m_translation;
    if (t.roleName.isEmpty()) {
        m_connection.setRole("RESET ROLE");
        return;
    }
    QVector<ParameterValue> values(2);
    values[0] = parameterValue(t.roleName);
    values[1] = parameterValue(t.rolePassword);
    const ParameterArrays check(values, true);
    // The server checks a role's password itself (a wrong one raises ORA-01979), in the round trip
    // that then takes the role.
    std::vector<Command> before;
    if (!t.rolePassword.isEmpty())
        before.push_back({"SELECT orvex_meta.enable_role($1, $2)", &check});
    m_connection.setRole("SET ROLE " + m_connection.identifier(t.roleName.toLower()), before);
}

void PostgresStatement::runBlock() {
    std::vector<ParameterArrays> parameters;
    parameters.reserve(size_t(m_translation->steps.size()));
    std::vector<Command> steps;
    for (const QByteArray& step : m_translation->steps) {
        parameters.emplace_back(m_values, false, usedParameters(step, m_values.size()));
        steps.push_back({step, &parameters.back()});
    }
    m_connection.runStatement(steps, false, m_translation.get());
}

std::vector<Result> PostgresStatement::runWithParameters(const QByteArray& text, const QByteArrayList& after,
                                                         const oracle::Translation* change) {
    for (;;) {
        const ParameterArrays parameters(m_values, m_connection.untypedAsText(text));
        std::vector<Command> commands{{text, &parameters}};
        for (const QByteArray& command : after)
            commands.push_back({command});
        std::vector<Result> results = m_connection.runStatement(commands, !m_connection.untypedAsText(text), change);
        if (!results.empty())
            return results;
        // Oracle takes a parameter that nothing gives a type, as in ":x IS NULL", for text.
        m_connection.setUntypedAsText(text);
    }
}

void PostgresStatement::runCommand() {
    const std::vector<Result> r = runWithParameters(m_translation->steps.first(), {}, m_translation.get());
    m_rowsAffected = QByteArray(PQcmdTuples(r[0].get())).toLongLong();
    if (m_translation->changesSchema) {
        m_connection.endTransaction(true); // Oracle commits with every definition
        m_connection.schemaChanged();
    }
}

void PostgresStatement::runQuery() {
    closeCursor();
    m_batch.reset();
    m_row = -1;
    if (m_cursor.isEmpty())
        m_cursor = m_connection.newName("c").toUtf8();
    std::vector<Result> r =
        runWithParameters("DECLARE " + m_cursor + " NO SCROLL CURSOR FOR " + m_translation->steps.first(),
                          {"FETCH " + QByteArray::number(m_firstBatch) + " FROM " + m_cursor});
    m_cursorOpen = true;
    m_connection.cursorOpened();
    m_cursorTransaction = m_connection.transaction();
    m_batchSize = m_firstBatch;
    takeBatch(std::move(r[1]));
    describeColumns();
}

void PostgresStatement::fetchBatch() {
    m_batch.reset();
    m_row = -1;
    // The cursor ended with its transaction (its unit of work ended, see db/WorkUnit.h).
    if (m_cursorTransaction != m_connection.transaction()) {
        m_lastBatch = true;
        m_cursorOpen = false;
        throw DatabaseError::oracle(1002, QStringLiteral("fetch out of sequence"));
    }
    try {
        // Under a savepoint of its own: a row that fails to compute undoes no earlier statement.
        std::vector<Result> r =
            m_connection.runStatement({{"FETCH " + QByteArray::number(m_batchSize) + " FROM " + m_cursor}});
        takeBatch(std::move(r[0]));
    } catch (...) {
        m_lastBatch = true;
        closeCursor();
        throw;
    }
}

void PostgresStatement::takeBatch(Result batch) {
    m_batch = std::move(batch);
    m_row = -1;
    m_lastBatch = PQntuples(m_batch.get()) < m_batchSize;
    m_batchSize = kBatch;
    if (m_lastBatch)
        closeCursor();
}

void PostgresStatement::describeColumns() {
    const PGresult* r = m_batch.get();
    const int count = PQnfields(r);
    m_columns.resize(count);
    m_serverTypes.resize(count);
    for (int i = 0; i < count; ++i) {
        const QString name = QString::fromUtf8(PQfname(r, i));
        m_columns[i].name =
            m_translation->result.exactNames.contains(name) || writtenQuoted(name) ? name : name.toUpper();
        m_serverTypes[i] = PQftype(r, i);
        m_columns[i].type = fieldType(m_serverTypes[i], PQfmod(r, i));
    }
}

bool PostgresStatement::next() {
    if (!m_batch)
        return false;
    // What the caller does with each row (a print lays its pages out) is long work too, and a
    // batch's rows are at hand without waiting for the server: the progress handler gets its turn
    // with every row, as it does while the server works.
    if (!progressCheckpoint()) {
        m_batch.reset();
        closeCursor();
        throw StatementCancelled();
    }
    if (m_row + 1 < PQntuples(m_batch.get())) {
        ++m_row;
        return true;
    }
    if (m_lastBatch) {
        m_batch.reset();
        return false;
    }
    fetchBatch();
    return next();
}

QVariant PostgresStatement::value(int index) const {
    const PGresult* r = m_batch.get();
    if (!r || m_row < 0 || PQgetisnull(r, m_row, index))
        return QVariant();
    return columnValue(m_columns[index].type, m_serverTypes[index], PQgetvalue(r, m_row, index),
                       PQgetlength(r, m_row, index));
}

void PostgresStatement::closeCursor() {
    // A cursor ends with its transaction; one still open is closed with the next statement.
    const bool open = m_cursorOpen && m_cursorTransaction == m_connection.transaction();
    m_cursorOpen = false;
    if (!open)
        return;
    m_connection.deferCleanup("CLOSE " + m_cursor);
    m_connection.cursorClosed();
}

} // namespace db::postgres
