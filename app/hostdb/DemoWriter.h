#pragma once
// Writes generated demo rows into the database through the embedded server's bulk loader: one
// prepared Oracle INSERT per table, bound and run for every row inside the loader's transaction.

#include "hostdb/DemoRows.h"

#include "db/Driver.h"

#include <memory>

namespace db::embedded {
class DatabaseAdmin;
}

namespace hostdb {

class DemoWriter : public DemoSink {
public:
    explicit DemoWriter(db::embedded::DatabaseAdmin& admin);
    ~DemoWriter() override;

    void add(const Empresa& row) override;
    void add(const Produto& row) override;
    void add(const Fornecedor& row) override;
    void add(const RecepcaoProduto& row) override;
    void add(const ItemRecepcaoProduto& row) override;
    void add(const RecepcaoItemRastreado& row) override;
    void add(const LoteEntrada& row) override;

private:
    struct Statements;
    std::unique_ptr<Statements> m_statements;
};

} // namespace hostdb
