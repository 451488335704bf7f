#pragma once
// The demo rows as table rows: each table's name and columns, and each generated row as the values
// of those columns in order (an empty text as null, as the host's server stores it). Every writer of
// demo data derives from DemoTableSink and only says how a table row reaches its database, so a
// file and a server get the same values.

#include "hostdb/DemoRows.h"

#include <QStringList>
#include <QVariantList>

namespace hostdb {

enum DemoTable { EmpresaTable, ProdutoTable, FornecedorTable, RecepcaoTable, ItemTable, RastreadoTable, LoteTable };
constexpr int kDemoTableCount = LoteTable + 1;

// "owner.table" as the host names it.
QString demoTableName(DemoTable table);
QStringList demoTableColumns(DemoTable table);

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
    // values holds one value per column of demoTableColumns(table), in that order; a null QVariant is null.
    virtual void write(DemoTable table, const QVariantList& values) = 0;
};

} // namespace hostdb
