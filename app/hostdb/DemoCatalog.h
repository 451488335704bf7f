#pragma once
// The fixed part of the demo data: companies, the product range and the supplying slaughterhouses.
// Names carry accents on purpose, so that every layer shows and sorts them as the plant writes them.

#include "hostdb/DemoRandom.h"
#include "hostdb/DemoRows.h"

#include <vector>

namespace hostdb {

// The company that a demo user may not see, and the company that has no logo.
constexpr int kEmpresaRestrita = 4;
constexpr int kEmpresaSemLogotipo = 5;

std::vector<Empresa> demoEmpresas();

// About three hundred cuts: species, cut, condition and packing, each with its ANVISA code.
std::vector<Produto> demoProdutos();

// Slaughterhouses with their SIF numbers; a few inspected by state or city services carry none.
std::vector<Fornecedor> demoFornecedores(DemoRandom& random);

} // namespace hostdb
