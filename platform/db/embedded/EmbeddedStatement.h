#pragma once
// A prepared statement of an embedded session. Rows are fetched from SQLite one at a time as the
// cursor moves; execute() steps only to the first row, to report errors and field types at once.

#include "db/DatabaseError.h"
#include "db/Driver.h"
#include "db/embedded/EmbeddedConnection.h"

#include <vector>

namespace db::embedded {

class EmbeddedStatement : public DriverStatement {
public:
    EmbeddedStatement(EmbeddedConnection& connection, std::shared_ptr<const Translation> translation);

    QStringList parameterNames() const override { return m_translation->parameters; }
    void bind(int position, const QVariant& value) override;
    void execute() override;
    bool returnsRows() const override { return m_translation->kind == Translation::Kind::Query; }
    int columnCount() const override { return m_columns.size(); }
    DriverColumn column(int index) const override { return m_columns.at(index); }
    bool next() override;
    QVariant value(int index) const override;
    bool fetch(RowWriter& row) override;
    qint64 rowsAffected() const override { return m_rowsAffected; }

private:
    void compile();
    void bindAll(sqlite3_stmt* statement);
    bool step(sqlite3_stmt* statement);
    void runToEnd(sqlite3_stmt* statement);
    void runBlock();
    void describeColumns();
    template <typename Sink>
    void readColumn(int index, Sink& sink) const;

    EmbeddedConnection& m_connection;
    std::shared_ptr<const Translation> m_translation;
    std::vector<CompiledStatement> m_compiled;
    int m_compiledFor = -1; // access generation the statements were compiled under
    sqlite3_stmt* m_cursor = nullptr; // the open query, owned by m_compiled
    QVector<QVariant> m_values;
    QVector<DriverColumn> m_columns;
    bool m_pendingRow = false;
    bool m_onRow = false;
    qint64 m_rowsAffected = 0;
};

} // namespace db::embedded
