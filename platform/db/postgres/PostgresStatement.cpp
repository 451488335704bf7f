#include "db/postgres/PostgresStatement.h"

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

// The server could not tell a parameter's type.
bool isIndeterminate(const PGresult* result) {
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    return state && qstrcmp(state, "42P18") == 0;
}

// The parameter arrays libpq takes, kept alive for one call.
struct ParameterArrays {
    explicit ParameterArrays(const QVector<ParameterValue>& values, const QVector<bool>& used = {}) {
        for (int i = 0; i < values.size(); ++i) {
            const ParameterValue& v = values[i];
            // A parameter the statement does not name still needs a type.
            types.push_back(used.isEmpty() || used[i] ? v.type : Oid(25));
            data.push_back(v.null ? nullptr : v.data.constData());
            lengths.push_back(int(v.data.size()));
            formats.push_back(v.binary ? 1 : 0);
        }
    }
    int count() const { return int(types.size()); }
    std::vector<Oid> types;
    std::vector<const char*> data;
    std::vector<int> lengths;
    std::vector<int> formats;
};

} // namespace

PostgresStatement::PostgresStatement(PostgresConnection& connection,
                                     std::shared_ptr<const oracle::Translation> translation)
    : m_connection(connection), m_translation(std::move(translation)), m_values(m_translation->parameters.size()) {}

PostgresStatement::~PostgresStatement() {
    closeCursor();
    if (!m_prepared.isEmpty())
        m_connection.deferCleanup("DEALLOCATE " + m_prepared);
}

void PostgresStatement::bind(int position, const QVariant& value) {
    m_values[position] = parameterValue(value);
}

void PostgresStatement::execute() {
    m_connection.checkConnected();
    m_rowsAffected = 0;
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
    if (!t.rolePassword.isEmpty()) {
        // The server checks a role's password itself; a wrong one raises ORA-01979.
        m_connection.beginStatement();
        const QByteArray role = t.roleName.toUtf8();
        const QByteArray password = t.rolePassword.toUtf8();
        const char* values[] = {role.constData(), password.constData()};
        m_connection.checked(PQexecParams(m_connection.handle(), "SELECT orvex_meta.enable_role($1, $2)", 2, nullptr,
                                          values, nullptr, nullptr, 0),
                             PGRES_TUPLES_OK);
    }
    m_connection.setRole("SET ROLE " + m_connection.identifier(t.roleName.toLower()));
}

void PostgresStatement::runBlock() {
    m_connection.changesData();
    m_connection.beginStatement();
    for (const QByteArray& step : m_translation->steps) {
        const ParameterArrays p(m_values, usedParameters(step, m_values.size()));
        const Result r(PQexecParams(m_connection.handle(), step.constData(), p.count(), p.types.data(), p.data.data(),
                                    p.lengths.data(), p.formats.data(), 0));
        const ExecStatusType status = r ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
            m_connection.failStatement(r.get());
    }
}

bool PostgresStatement::prepareServerStatement(const QByteArray& text, bool untypedAsText) {
    QVector<Oid> types;
    for (const ParameterValue& v : m_values)
        types.append(v.type == 0 && untypedAsText ? Oid(25) : v.type);
    if (!m_prepared.isEmpty() && types == m_preparedTypes)
        return true;
    if (!m_prepared.isEmpty())
        m_connection.deferCleanup("DEALLOCATE " + m_prepared);
    m_prepared.clear();
    const QByteArray name = m_connection.newName("s").toUtf8();
    Result r(
        PQprepare(m_connection.handle(), name.constData(), text.constData(), int(types.size()), types.constData()));
    if (!untypedAsText && isIndeterminate(r.get()))
        return false;
    m_connection.checked(r.release(), PGRES_COMMAND_OK);
    m_prepared = name;
    m_preparedTypes = types;
    return true;
}

PGresult* PostgresStatement::executePrepared() {
    const ParameterArrays p(m_values);
    return PQexecPrepared(m_connection.handle(), m_prepared.constData(), p.count(), p.data.data(), p.lengths.data(),
                          p.formats.data(), 0);
}

Result PostgresStatement::runPrepared(const QByteArray& text, int expectedStatus) {
    if (prepareServerStatement(text, m_untypedAsText)) {
        Result r(executePrepared());
        if (m_untypedAsText || !isIndeterminate(r.get()))
            return m_connection.checked(r.release(), expectedStatus);
    }
    // Oracle takes a parameter that nothing gives a type, as in ":x IS NULL", for text.
    m_connection.rollbackStatement();
    m_untypedAsText = true;
    prepareServerStatement(text, true);
    return m_connection.checked(executePrepared(), expectedStatus);
}

void PostgresStatement::runCommand() {
    m_connection.changesData();
    m_connection.beginStatement();
    const Result r = runPrepared(m_translation->steps.first(), PGRES_COMMAND_OK);
    m_rowsAffected = QByteArray(PQcmdTuples(r.get())).toLongLong();
    if (m_translation->changesSchema) {
        m_connection.endTransaction(true); // Oracle commits with every definition
        m_connection.schemaChanged();
    }
}

void PostgresStatement::runQuery() {
    closeCursor();
    m_batch.reset();
    m_row = -1;
    m_connection.beginStatement();
    if (m_cursor.isEmpty())
        m_cursor = m_connection.newName("c").toUtf8();
    runPrepared("DECLARE " + m_cursor + " NO SCROLL CURSOR FOR " + m_translation->steps.first(), PGRES_COMMAND_OK);
    m_cursorOpen = true;
    m_connection.cursorOpened();
    m_cursorTransaction = m_connection.transaction();
    m_lastBatch = false;
    m_batchSize = kFirstBatch;
    fetchBatch();
    describeColumns();
}

void PostgresStatement::fetchBatch() {
    m_batch.reset();
    m_row = -1;
    try {
        // Under a savepoint of its own: a row that fails to compute undoes no earlier statement.
        m_batch = m_connection.beginStatement("FETCH " + QByteArray::number(m_batchSize) + " FROM " + m_cursor);
    } catch (...) {
        m_lastBatch = true;
        closeCursor();
        throw;
    }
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
