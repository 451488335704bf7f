/*
 * Builds three lists of rows in memory for the demo data: companies, products and suppliers.
 * Companies and products come from literal tables and are the same on each call. Suppliers also
 * draw from the caller's DemoRandom, so their numbers depend on its state, and the draws made here
 * shift what the caller draws next. The generator sends these lists to its sink first and then
 * picks product and supplier ids from them for the receivings.
 */
#include "hostdb/DemoCatalog.h"

#include "hostdb/LogoBitmap.h"

#include <QStringList>

#include <set>

namespace hostdb {

std::vector<Empresa> demoEmpresas() {
    struct Fixed {
        int codigo;
        const char* razaoSocial;
        const char* cnpj;
        quint32 colour; // 0xRRGGBB of the logo
    };
    static const Fixed fixed[] = {
        {1, "Frigorífico Serra Azul Ltda", "12.345.678/0001-90", 0x1F4E9A},
        {2, "Carnes Vale do Paraná S.A.", "23.456.789/0001-01", 0xA02020},
        {3, "Abatedouro São João Ltda", "34.567.890/0001-12", 0x2E7D32},
        {kEmpresaRestrita, "Indústria de Carnes Três Lagoas Ltda", "45.678.901/0001-23", 0x6A1B9A},
        {kEmpresaSemLogotipo, "Entreposto Cruzeiro do Sul Ltda", "56.789.012/0001-34", 0},
    };
    std::vector<Empresa> rows;
    for (const Fixed& f : fixed) {
        Empresa e;
        e.codigoEmpresa = f.codigo;
        e.razaoSocial = QString::fromUtf8(f.razaoSocial);
        e.cnpj = QString::fromUtf8(f.cnpj);
        // The company without a logo keeps an empty logotipo, so the colour 0 in its table row
        // goes unused.
        if (f.codigo != kEmpresaSemLogotipo)
            e.logotipo = companyLogoBitmap(f.codigo, f.colour);
        rows.push_back(e);
    }
    return rows;
}

// Crosses each cut with two conditions and three packings: 25 + 15 + 10 cuts give 300 products,
// numbered 1 to 300 across the species.
std::vector<Produto> demoProdutos() {
    struct Species {
        int codeBase;
        const char* name;
        QStringList cuts;
    };
    const Species species[] = {
        {1000, "bovina", {"Picanha", "Contrafilé",   "Alcatra",     "Maminha",          "Fraldinha",
                          "Costela", "Acém",         "Patinho",     "Coxão mole",       "Coxão duro",
                          "Lagarto", "Músculo",      "Cupim",       "Filé mignon",      "Paleta",
                          "Peito",   "Capa de filé", "Aba de filé", "Miolo da alcatra", "Ponta de agulha",
                          "Cupim B", "Rabada",       "Língua",      "Fígado",           "Coração"}},
        {2000,
         "suína",
         {"Pernil", "Lombo", "Costela", "Paleta", "Barriga", "Bisteca", "Filé mignon", "Copa lombo", "Joelho", "Pé",
          "Orelha", "Toucinho", "Sobrepaleta", "Papada", "Rabo"}},
        {3000,
         "de frango",
         {"Peito", "Coxa", "Sobrecoxa", "Asa", "Coxinha da asa", "Filé de peito", "Dorso", "Moela", "Coração", "Pé"}},
    };
    const char* const conditions[] = {"resfriado", "congelado"};
    const char* const packings[] = {"a vácuo", "caixa 20 kg", "granel"};

    std::vector<Produto> rows;
    qint64 sequencial = 1;
    for (const Species& s : species) {
        // The offset restarts at each species' base: codes run from 1001 to 1150, 2001 to 2090 and
        // 3001 to 3060. More than 1000 products in one species would run into the codes of the
        // next.
        int offset = 1;
        for (const QString& cut : s.cuts) {
            for (const char* condition : conditions) {
                for (const char* packing : packings) {
                    Produto p;
                    p.sequencialProduto = sequencial++;
                    p.codigoProduto = s.codeBase + offset;
                    p.descricao = QStringLiteral("%1 %2 %3 %4")
                                      .arg(cut, QString::fromUtf8(s.name), QString::fromUtf8(condition),
                                           QString::fromUtf8(packing));
                    // Product 2005 gets 4.02.14035-5: its base divided by 1000, seven times its
                    // code in five digits, and the code's last digit.
                    p.codigoAnvisa = QStringLiteral("4.%1.%2-%3")
                                         .arg(s.codeBase / 1000, 2, 10, QLatin1Char('0'))
                                         .arg(p.codigoProduto * 7 % 100000, 5, 10, QLatin1Char('0'))
                                         .arg(p.codigoProduto % 10);
                    rows.push_back(p);
                    ++offset;
                }
            }
        }
    }
    return rows;
}

std::vector<Fornecedor> demoFornecedores(DemoRandom& random) {
    const char* const kinds[] = {"Frigorífico", "Abatedouro", "Cooperativa", "Indústria de Carnes", "Matadouro"};
    const char* const places[] = {"Araguaia", "Pantanal", "Bom Jesus", "Paranaíba",   "Goiás",
                                  "Xingu",    "Cerrado",  "Ribeirão",  "Três Marias", "Uberaba"};
    std::vector<Fornecedor> rows;
    std::set<qint64> sifs;
    qint64 id = 5001;
    for (const char* place : places) {
        for (int k = 0; k < 4; ++k) {
            Fornecedor f;
            f.idEntidade = id++;
            // k and rows.size() both grow by one per pass, so the index moves by two modulo five
            // and the four names at one place differ: the first place takes kinds 0, 2, 4 and 1.
            f.razaoSocial = QStringLiteral("%1 %2 Ltda")
                                .arg(QString::fromUtf8(kinds[(k + rows.size()) % 5]), QString::fromUtf8(place));
            // Lower bounds of 10 and 100 give each group its full width without padding.
            f.cnpj = QStringLiteral("%1.%2.%3/0001-%4")
                         .arg(random.between(10, 99))
                         .arg(random.between(100, 999))
                         .arg(random.between(100, 999))
                         .arg(random.between(10, 99));
            // Every thirteenth supplier is inspected by a state service and has no federal number.
            if (rows.size() % 13 != 12) {
                // insert() reports false for a number already taken, and the loop draws again, so
                // no two suppliers share one. With 40 rows, ids 5013, 5026 and 5039 skip this and
                // keep a null sif.
                qint64 sif = 0;
                do
                    sif = random.between(100, 4999);
                while (!sifs.insert(sif).second);
                f.sif = sif;
            }
            rows.push_back(f);
        }
    }
    return rows;
}

} // namespace hostdb
