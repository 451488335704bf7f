#include "hostdb/DemoWriter.h"

#include "db/embedded/DatabaseAdmin.h"

namespace hostdb {

// INSERT INTO table (a, b) VALUES (:a, :b): parameters come in column order, so row values bind by position.
DemoWriter::DemoWriter(db::embedded::DatabaseAdmin& admin) {
    for (int table = 0; table < kDemoTableCount; ++table) {
        const QStringList columns = demoTableColumns(DemoTable(table));
        QStringList params;
        for (const QString& column : columns)
            params << QLatin1Char(':') + column;
        m_inserts[table] = admin.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                             .arg(demoTableName(DemoTable(table)), columns.join(QStringLiteral(", ")),
                                                  params.join(QStringLiteral(", "))));
    }
}

void DemoWriter::write(DemoTable table, const QVariantList& values) {
    db::DriverStatement& insert = *m_inserts[table];
    for (int position = 0; position < values.size(); ++position)
        insert.bind(position, values.at(position));
    insert.execute();
}

} // namespace hostdb
