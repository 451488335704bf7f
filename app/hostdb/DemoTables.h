#pragma once
// The demo rows as table rows: each table's name and columns, and each generated row as the values
// of those columns in order, already in the form both stores take (an empty text as null, as the
// host's server stores it; a date-time as its wall-clock text). Every writer of demo data derives
// from DemoTableSink and only says how a table row reaches its database, so a file and a server get
// the same values.

#include "hostdb/DemoRows.h"

#include <QByteArray>
#include <QStringList>

#include <array>
#include <vector>

namespace hostdb {

enum DemoTable { EmpresaTable, ProdutoTable, FornecedorTable, RecepcaoTable, ItemTable, RastreadoTable, LoteTable };
constexpr int kDemoTableCount = LoteTable + 1;

// "owner.table" as the host names it.
QString demoTableName(DemoTable table);
QStringList demoTableColumns(DemoTable table);

// One column's value. Text is UTF-8, and a date-time is text too, "yyyy-MM-dd HH:mm:ss": the form the
// embedded server stores and COPY reads, so no writer converts a value of a million rows twice.
struct DemoValue {
    enum class Kind { Null, Integer, Real, Text, Bytes };
    Kind kind = Kind::Null;
    qint64 integer = 0;
    double real = 0;
    QByteArray data; // Text and Bytes
};

class DemoTableSink : public DemoSink {
public:
    void add(const Empresa& row) final;
    void add(const Produto& row) final;
    void add(const Fornecedor& row) final;
    void add(const RecepcaoProduto& row) final;
    void add(const ItemRecepcaoProduto& row) final;
    void add(const RecepcaoItemRastreado& row) final;
    void add(const LoteEntrada& row) final;

protected:
    // values holds one value per column of demoTableColumns(table), in that order.
    virtual void write(DemoTable table, const std::vector<DemoValue>& values) = 0;

private:
    // Each table's row, kept from row to row so that its buffers are reused.
    std::array<std::vector<DemoValue>, kDemoTableCount> m_rows;
};

} // namespace hostdb
