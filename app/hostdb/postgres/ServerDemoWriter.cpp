#include "hostdb/postgres/ServerDemoWriter.h"

#include "hostdb/postgres/ServerConnection.h"

namespace hostdb::server {

namespace {

// Above this many bytes a table's gathered rows go to the server.
constexpr qsizetype kBatchBytes = 8 * 1024 * 1024;

// Backslash escapes of COPY's text format, for the characters that would end a field or a row.
void appendEscaped(QByteArray& result, const QByteArray& text) {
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
}

// A field in COPY's text format: \N for null, numbers with every digit a double has (the column's
// scale rounds once, on the server), bytes as bytea's hex input with its backslash doubled.
void appendField(QByteArray& out, const DemoValue& value) {
    switch (value.kind) {
    case DemoValue::Kind::Null:
        out += "\\N";
        return;
    case DemoValue::Kind::Integer:
        out += QByteArray::number(value.integer);
        return;
    case DemoValue::Kind::Real:
        out += QByteArray::number(value.real, 'g', 17);
        return;
    case DemoValue::Kind::Text:
        appendEscaped(out, value.data);
        return;
    case DemoValue::Kind::Bytes:
        out += "\\\\x";
        out += value.data.toHex();
        return;
    }
}

} // namespace

ServerDemoWriter::ServerDemoWriter(ServerConnection& connection) : m_connection(connection) {}

void ServerDemoWriter::write(DemoTable table, const std::vector<DemoValue>& values) {
    QByteArray& pending = m_pending[table];
    for (size_t index = 0; index < values.size(); ++index) {
        if (index > 0)
            pending += '\t';
        appendField(pending, values[index]);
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
