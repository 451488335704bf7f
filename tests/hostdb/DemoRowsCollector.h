#pragma once
// Keeps every generated row, so that tests can check the data and recompute the report's figures
// from the generator's own output rather than by asking the database the same question again.

#include "hostdb/DemoRows.h"

#include <vector>

namespace hostdb::test {

struct DemoRowsCollector : DemoSink {
    std::vector<Empresa> empresas;
    std::vector<Produto> produtos;
    std::vector<Fornecedor> fornecedores;
    std::vector<RecepcaoProduto> recepcoes;
    std::vector<ItemRecepcaoProduto> itens;
    std::vector<RecepcaoItemRastreado> rastreados;
    std::vector<LoteEntrada> lotes;

    void add(const Empresa& row) override { empresas.push_back(row); }
    void add(const Produto& row) override { produtos.push_back(row); }
    void add(const Fornecedor& row) override { fornecedores.push_back(row); }
    void add(const RecepcaoProduto& row) override { recepcoes.push_back(row); }
    void add(const ItemRecepcaoProduto& row) override { itens.push_back(row); }
    void add(const RecepcaoItemRastreado& row) override { rastreados.push_back(row); }
    void add(const LoteEntrada& row) override { lotes.push_back(row); }
};

} // namespace hostdb::test
