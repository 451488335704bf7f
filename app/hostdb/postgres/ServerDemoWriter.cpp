#include "hostdb/postgres/ServerDemoWriter.h"

#include "hostdb/postgres/ServerConnection.h"

#include <QDateTime>

namespace hostdb::server {

namespace {

// Above this many bytes a table's gathered rows go to the server.
constexpr qsizetype kBatchBytes = 8 * 1024 * 1024;

// Backslash escapes of COPY's text format, for the characters that would end a field or a row.
QByteArray escaped(const QByteArray& text) {
    QByteArray result;
    result.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '\\':
            result += "\\\\";
            break;
        case '\t':
            result += "\\t";
            break;
        case '\n':
            result += "\\n";
            break;
        case '\r':
            result += "\\r";
            break;
        default:
            result += c;
        }
    }
    return result;
}

// A field in COPY's text format: \N for null, date-times as the wall clock they hold, numbers with
// every digit a double has (the column's scale rounds once, on the server), bytes as bytea's hex
// input with its backslash doubled.
QByteArray field(const QVariant& value) {
    if (value.isNull())
        return QByteArrayLiteral("\\N");
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toLatin1();
    case QMetaType::Double:
        return QByteArray::number(value.toDouble(), 'g', 17);
    case QMetaType::QByteArray:
        return "\\\\x" + value.toByteArray().toHex();
    default:
        return escaped(value.toString().toUtf8());
    }
}

} // namespace

ServerDemoWriter::ServerDemoWriter(ServerConnection& connection) : m_connection(connection) {}

void ServerDemoWriter::write(DemoTable table, const QVariantList& values) {
    QByteArray& pending = m_pending[table];
    for (int index = 0; index < values.size(); ++index) {
        if (index > 0)
            pending += '\t';
        pending += field(values.at(index));
    }
    pending += '\n';
    if (pending.size() >= kBatchBytes)
        flush(table);
}

void ServerDemoWriter::flush(int table) {
    if (m_pending[table].isEmpty())
        return;
    m_connection.copy(demoTableName(DemoTable(table)), demoTableColumns(DemoTable(table)).join(QLatin1Char(',')),
                      m_pending[table]);
    m_pending[table].clear();
}

void ServerDemoWriter::finish() {
    for (int table = 0; table < kDemoTableCount; ++table)
        flush(table);
}

} // namespace hostdb::server
