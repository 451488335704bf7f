#pragma once
// A prepared statement of a PostgreSQL session. A query runs as a cursor of its own, so that
// several queries stay open on one session, and its rows come in batches as the caller moves:
// a grid's first screen fetches one small batch, a print reads large ones from the start, a walk
// over a million rows holds one batch at a time. A query's first batch comes in the round trip
// that opens its cursor. Statements go as the server's unnamed statement: the layer prepares each
// one anew for every run, so a named one would cost a round trip of its own and never be used again.

#include "db/Driver.h"
#include "db/oracle/OracleTranslator.h"
#include "db/postgres/PostgresConnection.h"
#include "db/postgres/PostgresValues.h"

#include <QVector>

namespace db::postgres {

class PostgresStatement : public DriverStatement {
public:
    PostgresStatement(PostgresConnection& connection, std::shared_ptr<const oracle::Translation> translation);
    ~PostgresStatement() override;

    QStringList parameterNames() const override { return m_translation->parameters; }
    void bind(int position, const QVariant& value) override;
    void execute() override;
    bool returnsRows() const override { return m_translation->kind == oracle::Translation::Kind::Query; }
    int columnCount() const override { return m_columns.size(); }
    DriverColumn column(int index) const override { return m_columns.at(index); }
    bool next() override;
    QVariant value(int index) const override;
    qint64 rowsAffected() const override { return m_rowsAffected; }
    void readsEveryRow() override;

private:
    void runQuery();
    void runCommand();
    void runBlock();
    void runSetRole();
    // Runs text with the statement's parameters, then the commands in after, as one request;
    // change: as PostgresConnection::runStatement.
    std::vector<Result> runWithParameters(const QByteArray& text, const QByteArrayList& after = {},
                                          const oracle::Translation* change = nullptr);
    void fetchBatch();
    void takeBatch(Result batch);
    void describeColumns();
    void closeCursor();

    PostgresConnection& m_connection;
    std::shared_ptr<const oracle::Translation> m_translation;
    QVector<ParameterValue> m_values;
    QByteArray m_cursor;
    bool m_cursorOpen = false;
    int m_cursorTransaction = 0;
    bool m_lastBatch = false;
    int m_firstBatch;
    int m_batchSize = 0;
    Result m_batch;
    int m_row = -1;
    QVector<DriverColumn> m_columns;
    QVector<Oid> m_serverTypes;
    qint64 m_rowsAffected = 0;
};

} // namespace db::postgres
