/*
 * Rebuilds the stock balance from the generator's rows in two passes over the lots. The first pass
 * sums the produced weight of each traced item, using nothing of the filter but the base date. The
 * second joins each received box to its item, receiving, product and supplier, applies the filter,
 * drops repeated boxes and adds the weights to one row per traced item and production date. The
 * lookup tables point into the collector's vectors, so those must stay unchanged while the
 * function runs.
 */
#include "ExpectedBalance.h"

#include <QHash>

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

namespace hostdb::test {

namespace {

// A repeated id keeps the last row, and looking up an id that is absent gives a null pointer,
// which the joins below test for.
template <typename T, typename Id> QHash<qint64, const T*> indexBy(const std::vector<T>& rows, Id id) {
    QHash<qint64, const T*> index;
    for (const T& row : rows)
        index.insert(id(row), &row);
    return index;
}

// An empty text counts as null, as it does in Oracle, so the receiving's value stands in for a
// blank one.
QString nvl(const QString& a, const QString& b) {
    return a.isEmpty() ? b : a;
}

} // namespace

std::vector<BalanceRow> expectedBalance(const DemoRowsCollector& rows, const BalanceFilter& filter) {
    const auto produtos = indexBy(rows.produtos, [](const Produto& p) { return p.sequencialProduto; });
    const auto fornecedores = indexBy(rows.fornecedores, [](const Fornecedor& f) { return f.idEntidade; });
    const auto recepcoes = indexBy(rows.recepcoes, [](const RecepcaoProduto& r) { return r.idRecepcaoProduto; });
    const auto itens = indexBy(rows.itens, [](const ItemRecepcaoProduto& i) { return i.idItemRecepcaoProduto; });
    const auto rastreados =
        indexBy(rows.rastreados, [](const RecepcaoItemRastreado& ri) { return ri.idRecepcaoItemRastreado; });

    // Dates are compared as the report binds them: midnight of the chosen day.
    const QDateTime inicio = wallClock(filter.dataInicial);
    // This is the start of the final day: a receiving stamped 14:00 on that day lies after it and
    // is left out.
    const QDateTime fim = wallClock(filter.dataFinal);
    const QDateTime base = wallClock(filter.dataBase);

    // Produced weight per traced item: lots labelled from it up to the base date that are neither a
    // received box nor a return, plus lots sent to a production requisition, whatever their date.
    QHash<qint64, double> produzido;
    for (const LoteEntrada& l : rows.lotes) {
        if (!l.idRastreioOrigem)
            continue;
        // The two tests do not exclude each other: a lot of 10.0 that passes both adds 20.0.
        if (!l.idItemRecepcaoProduto && !l.idItemLoteDevolucao && l.dataEtiqueta.isValid() && l.dataEtiqueta <= base)
            produzido[*l.idRastreioOrigem] += l.peso;
        if (l.expedido == 1 && l.idRequisicaoProdutoItem)
            produzido[*l.idRastreioOrigem] += l.peso;
    }

    // Boxes that agree in every column the report groups them by count once.
    using BoxKey = std::tuple<qint64, qint64, qint64, QDateTime, qint64, double, int, QDateTime, qint64>;
    std::set<BoxKey> seenBoxes;
    using RowKey = std::pair<qint64, QDateTime>; // traced item, production date
    std::map<RowKey, BalanceRow> grouped;

    for (const LoteEntrada& l : rows.lotes) {
        if (l.cancelado != 0 || !l.idItemRecepcaoProduto || !l.idRastreioOrigem)
            continue;
        const auto* irp = itens.value(*l.idItemRecepcaoProduto);
        const auto* ri = rastreados.value(*l.idRastreioOrigem);
        const auto* pr = produtos.value(l.sequencialProduto);
        // These act as inner joins: a box lacking its item, traced item or product is dropped. The
        // supplier, looked up further down, may be missing.
        if (!irp || !ri || !pr)
            continue;
        const auto* r = recepcoes.value(irp->idRecepcaoProduto);
        if (!r || r->codigoEmpresa != filter.empresa || r->utilizaRastreabilidadeAbate != 1)
            continue;
        if (r->dataRecepcao < inicio || r->dataRecepcao > fim)
            continue;
        if (ri->ignorarRecepcao.value_or(0) != 0)
            continue;
        // An unset filter lets every product through; one that is set but empty lets none through.
        if (filter.produtos && !filter.produtos->contains(pr->codigoProduto))
            continue;
        const auto* f = fornecedores.value(r->idEntidade);
        // The traced item's own SIF wins over the supplier's. A box with neither is kept unless a
        // SIF filter is set.
        const std::optional<qint64> sif = ri->sif ? ri->sif : (f ? f->sif : std::nullopt);
        if (filter.sifs && (!sif || !filter.sifs->contains(*sif)))
            continue;
        const QString tipo = nvl(ri->tipo, r->tipoCertificado);
        const QString certificado = nvl(ri->documento, r->certificadoSanitario);
        if (filter.tipoDoc && (tipo.isEmpty() || tipo != *filter.tipoDoc))
            continue;
        if (filter.numeroDoc && (certificado.isEmpty() || certificado != *filter.numeroDoc))
            continue;
        // The lot's printed date fills in for a missing dataAbate, so boxes of one traced item can
        // fall into several rows.
        const QDateTime dataProducao = ri->dataAbate ? *ri->dataAbate : l.dataImpressa;
        const QDateTime saida = l.dataMovimentacaoSaida.value_or(QDateTime());
        // Two boxes that differ in weight alone, 20.0 and 20.5, both count; with equal weights the
        // second is skipped. The -1 stands for no requisition.
        if (!seenBoxes
                 .insert({pr->codigoProduto, r->idRecepcaoProduto, ri->idRecepcaoItemRastreado, dataProducao,
                          l.numeroCaixa, l.peso, l.expedido, saida, l.idRequisicaoProdutoItem.value_or(-1)})
                 .second)
            continue;

        BalanceRow& row = grouped[{ri->idRecepcaoItemRastreado, dataProducao}];
        row.codigoProduto = pr->codigoProduto;
        row.descricao = pr->descricao;
        row.sif = sif;
        row.idRecepcaoProduto = r->idRecepcaoProduto;
        row.idRecepcaoItemRastreado = ri->idRecepcaoItemRastreado;
        row.tipoCertificado = tipo;
        row.certificadoSanitario = certificado;
        row.dataProducao = dataProducao;
        row.codigoAnvisa = pr->codigoAnvisa;
        row.lote = ri->lote;
        // Assigned rather than added, because the sum already covers the whole traced item. Three
        // boxes of 20.0 with 45.0 produced give 60.0 received and still 45.0 produced.
        row.produzido = produzido.value(ri->idRecepcaoItemRastreado);
        row.recebido += l.peso;
        // A box sent to a requisition was counted as produced in the first pass; counting it here
        // too would make aproduzir() subtract it twice.
        const bool shipped = l.expedido == 1 && !l.idRequisicaoProdutoItem && l.dataMovimentacaoSaida &&
                             *l.dataMovimentacaoSaida <= base;
        if (shipped)
            row.expedido += l.peso;
    }

    std::vector<BalanceRow> result;
    for (auto& entry : grouped)
        result.push_back(entry.second);
    // Rows equal in all the sort columns keep the map's order, by traced item and then production
    // date.
    std::stable_sort(result.begin(), result.end(), [](const BalanceRow& a, const BalanceRow& b) {
        // An empty SIF sorts after every number, as the server sorts nulls.
        const auto sifKey = [](const BalanceRow& r) { return std::make_pair(!r.sif.has_value(), r.sif.value_or(0)); };
        return std::make_tuple(a.codigoProduto, a.descricao, sifKey(a), a.idRecepcaoProduto, a.tipoCertificado,
                               a.certificadoSanitario, a.dataProducao) <
               std::make_tuple(b.codigoProduto, b.descricao, sifKey(b), b.idRecepcaoProduto, b.tipoCertificado,
                               b.certificadoSanitario, b.dataProducao);
    });
    return result;
}

} // namespace hostdb::test
