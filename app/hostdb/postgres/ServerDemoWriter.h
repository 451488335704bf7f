#pragma once
// Writes generated demo rows into a server database with COPY: each table's rows gather in COPY's
// text format and go to the server in large batches, which loads a million boxes in seconds where
// a prepared INSERT per row would take minutes. The tables have no foreign keys, so batches of
// different tables may arrive in any order.

#include "hostdb/DemoRows.h"

#include <QByteArray>

#include <array>

namespace hostdb::server {

class ServerConnection;

class ServerDemoWriter : public DemoSink {
public:
    explicit ServerDemoWriter(ServerConnection& connection);

    void add(const Empresa& row) override;
    void add(const Produto& row) override;
    void add(const Fornecedor& row) override;
    void add(const RecepcaoProduto& row) override;
    void add(const ItemRecepcaoProduto& row) override;
    void add(const RecepcaoItemRastreado& row) override;
    void add(const LoteEntrada& row) override;

    // Sends what is still gathered. Rows added after the last call are not written.
    void finish();

private:
    enum Table {
        EmpresaTable,
        ProdutoTable,
        FornecedorTable,
        RecepcaoTable,
        ItemTable,
        RastreadoTable,
        LoteTable,
        TableCount
    };
    void append(Table table, const QByteArray& line);
    void flush(Table table);

    ServerConnection& m_connection;
    std::array<QByteArray, TableCount> m_pending;
};

} // namespace hostdb::server
