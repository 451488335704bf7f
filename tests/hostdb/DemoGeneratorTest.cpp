#include "DemoRowsCollector.h"
#include "ExpectedBalance.h"

#include "hostdb/DemoGenerator.h"

#include <QCryptographicHash>
#include <QImage>

#include <gtest/gtest.h>

#include <functional>
#include <map>

using namespace hostdb;
using hostdb::test::BalanceFilter;
using hostdb::test::DemoRowsCollector;

namespace {

const QDate kToday(2026, 3, 16);

DemoRowsCollector generate(std::uint64_t seed, qint64 boxes, QDate today = kToday) {
    DemoRowsCollector rows;
    DemoOptions options;
    options.seed = seed;
    options.boxCount = boxes;
    options.today = today;
    generateDemoData(options, rows);
    return rows;
}

QByteArray digest(const DemoRowsCollector& rows) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    const auto addDate = [&](const std::optional<QDateTime>& d) {
        hash.addData(d ? d->toString(Qt::ISODate).toUtf8() : "-");
    };
    for (const auto& r : rows.recepcoes)
        hash.addData(QStringLiteral("%1|%2|%3|%4|%5|%6")
                         .arg(r.idRecepcaoProduto)
                         .arg(r.codigoEmpresa)
                         .arg(r.idEntidade)
                         .arg(r.dataRecepcao.toString(Qt::ISODate), r.tipoCertificado, r.certificadoSanitario)
                         .toUtf8());
    for (const auto& ri : rows.rastreados) {
        hash.addData(QStringLiteral("%1|%2|%3|%4|%5")
                         .arg(ri.sif.value_or(-1))
                         .arg(ri.tipo, ri.documento, ri.lote)
                         .arg(ri.ignorarRecepcao.value_or(-1))
                         .toUtf8());
        addDate(ri.dataAbate);
    }
    for (const auto& l : rows.lotes) {
        hash.addData(QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
                         .arg(l.numeroCaixa)
                         .arg(l.peso)
                         .arg(l.expedido)
                         .arg(l.cancelado)
                         .arg(l.idRequisicaoProdutoItem.value_or(-1))
                         .arg(l.idItemLoteDevolucao.value_or(-1))
                         .arg(l.idItemRecepcaoProduto.value_or(-1))
                         .toUtf8());
        addDate(l.dataMovimentacaoSaida);
        addDate(l.dataEtiqueta);
    }
    return hash.result();
}

} // namespace

TEST(DemoGenerator, SameSeedAndDayGiveTheSameRowsAndAnotherSeedOthers) {
    const auto first = generate(207, 3000);
    EXPECT_EQ(digest(first), digest(generate(207, 3000)));
    EXPECT_NE(digest(first), digest(generate(208, 3000)));
}

TEST(DemoGenerator, BoxCountIsExactAndReceivingsFillTheNinetyDaysBeforeToday) {
    for (qint64 boxes : {1LL, 997LL, 20000LL}) {
        const auto rows = generate(11, boxes);
        EXPECT_EQ(qint64(rows.lotes.size()), boxes);
        for (const auto& r : rows.recepcoes) {
            ASSERT_LE(r.dataRecepcao.date(), kToday);
            ASSERT_GT(r.dataRecepcao.date(), kToday.addDays(-90));
        }
        const QDateTime endOfToday = wallClock(kToday, QTime(23, 59, 59));
        for (const auto& l : rows.lotes) {
            ASSERT_LE(l.dataEtiqueta, endOfToday);
            if (l.dataMovimentacaoSaida) {
                ASSERT_LE(*l.dataMovimentacaoSaida, endOfToday);
                ASSERT_GE(*l.dataMovimentacaoSaida, l.dataEtiqueta);
            }
        }
    }
    // Larger databases keep the proportions: about the same number of boxes per receiving.
    const auto small = generate(5, 20000);
    const auto large = generate(5, 200000);
    const double perReceivingSmall = 20000.0 / double(small.recepcoes.size());
    const double perReceivingLarge = 200000.0 / double(large.recepcoes.size());
    EXPECT_NEAR(perReceivingLarge / perReceivingSmall, 1.0, 0.1);
}

TEST(DemoGenerator, DemoSizeHoldsEveryCaseTheBalanceReportDistinguishes) {
    const auto rows = generate(207, 20000);
    const QDateTime base = wallClock(kToday.addDays(-20));
    using Lote = LoteEntrada;
    const std::vector<std::pair<const char*, std::function<bool(const Lote&)>>> boxCases = {
        {"in stock", [](const Lote& l) { return l.idItemRecepcaoProduto && l.expedido == 0; }},
        {"shipped before the base date",
         [&](const Lote& l) {
             return l.expedido == 1 && !l.idRequisicaoProdutoItem && *l.dataMovimentacaoSaida <= base;
         }},
        {"shipped after the base date",
         [&](const Lote& l) {
             return l.expedido == 1 && !l.idRequisicaoProdutoItem && *l.dataMovimentacaoSaida > base;
         }},
        {"shipped today after midnight",
         [](const Lote& l) { return l.dataMovimentacaoSaida && l.dataMovimentacaoSaida->date() == kToday; }},
        {"sent to a production requisition",
         [](const Lote& l) { return l.idItemRecepcaoProduto && l.idRequisicaoProdutoItem; }},
        {"labelled lot without receiving item",
         [](const Lote& l) { return !l.idItemRecepcaoProduto && !l.idItemLoteDevolucao; }},
        {"returned lot", [](const Lote& l) { return !l.idItemRecepcaoProduto && l.idItemLoteDevolucao; }},
        {"cancelled box", [](const Lote& l) { return l.cancelado == 1; }},
    };
    for (const auto& [name, matches] : boxCases)
        EXPECT_TRUE(std::any_of(rows.lotes.begin(), rows.lotes.end(), matches)) << name;

    using Item = RecepcaoItemRastreado;
    const std::vector<std::pair<const char*, std::function<bool(const Item&)>>> itemCases = {
        {"own SIF", [](const Item& ri) { return ri.sif.has_value(); }},
        {"supplier's SIF", [](const Item& ri) { return !ri.sif; }},
        {"own certificate", [](const Item& ri) { return !ri.tipo.isEmpty() && !ri.documento.isEmpty(); }},
        {"receiving's certificate", [](const Item& ri) { return ri.tipo.isEmpty() && ri.documento.isEmpty(); }},
        {"no slaughter date", [](const Item& ri) { return !ri.dataAbate; }},
        {"ignored", [](const Item& ri) { return ri.ignorarRecepcao == 1; }},
        {"explicitly not ignored", [](const Item& ri) { return ri.ignorarRecepcao == 0; }},
    };
    for (const auto& [name, matches] : itemCases)
        EXPECT_TRUE(std::any_of(rows.rastreados.begin(), rows.rastreados.end(), matches)) << name;

    for (const char* tipo : {"NF", "CSN", "GT", "DCPOA"})
        EXPECT_TRUE(std::any_of(rows.recepcoes.begin(), rows.recepcoes.end(), [&](const RecepcaoProduto& r) {
            return r.tipoCertificado == QLatin1String(tipo);
        })) << tipo;
    EXPECT_TRUE(std::any_of(rows.recepcoes.begin(), rows.recepcoes.end(),
                            [](const RecepcaoProduto& r) { return r.utilizaRastreabilidadeAbate == 0; }));
    EXPECT_TRUE(std::any_of(rows.recepcoes.begin(), rows.recepcoes.end(),
                            [](const RecepcaoProduto& r) { return r.dataRecepcao.time() != QTime(0, 0); }));
    EXPECT_TRUE(
        std::any_of(rows.fornecedores.begin(), rows.fornecedores.end(), [](const Fornecedor& f) { return !f.sif; }));
    for (int empresa = 1; empresa <= 5; ++empresa)
        EXPECT_TRUE(std::any_of(rows.recepcoes.begin(), rows.recepcoes.end(), [&](const RecepcaoProduto& r) {
            return r.codigoEmpresa == empresa;
        })) << empresa;
}

TEST(DemoGenerator, CatalogHasAccentedNamesAnvisaCodesAndReadableLogos) {
    const auto rows = generate(1, 10);
    EXPECT_GE(rows.produtos.size(), 200u);
    for (const auto& p : rows.produtos)
        ASSERT_FALSE(p.codigoAnvisa.isEmpty()) << p.codigoProduto;
    EXPECT_TRUE(std::any_of(rows.produtos.begin(), rows.produtos.end(),
                            [](const Produto& p) { return p.descricao.contains(QStringLiteral("Contrafilé")); }));
    for (const auto& e : rows.empresas) {
        if (e.codigoEmpresa == kEmpresaSemLogotipo) {
            EXPECT_TRUE(e.logotipo.isEmpty());
            continue;
        }
        const QImage logo = QImage::fromData(e.logotipo, "BMP");
        ASSERT_FALSE(logo.isNull()) << e.codigoEmpresa;
        EXPECT_EQ(logo.size(), QSize(180, 72));
        EXPECT_NE(logo.pixel(8, 36), logo.pixel(1, 1)) << "the emblem is drawn";
    }
    EXPECT_TRUE(std::any_of(rows.empresas.begin(), rows.empresas.end(),
                            [](const Empresa& e) { return e.razaoSocial.contains(QStringLiteral("ã")); }));
}

TEST(DemoGenerator, NearlyEveryTracedItemCarriesASlaughterDate) {
    const DemoOptions demo;
    for (std::uint64_t seed : {demo.seed, std::uint64_t(2026)}) {
        for (qint64 boxes : {qint64(3000), demo.boxCount}) {
            const auto rows = generate(seed, boxes);
            const auto dated = std::count_if(rows.rastreados.begin(), rows.rastreados.end(),
                                             [](const RecepcaoItemRastreado& ri) { return ri.dataAbate.has_value(); });
            const double share = double(dated) / double(rows.rastreados.size());
            EXPECT_GE(share, 0.95) << "seed " << seed << ", " << boxes << " boxes";
            EXPECT_LT(share, 1.0) << "seed " << seed << ", " << boxes << " boxes";
        }
    }
}

// The demo database as the scripts and the first start create it, read with the form's start values
// (other seeds too, since the rows only move with the day taken as today): items without a slaughter
// date show once per label print time, so they must stay few and their labels printed in few runs,
// or they fill the report.
TEST(DemoGenerator, DemoMonthsReportShowsNearlyEveryItemOnOneLine) {
    const DemoOptions demo;
    for (std::uint64_t seed : {demo.seed, std::uint64_t(2026), std::uint64_t(5)}) {
        const auto rows = generate(seed, demo.boxCount);
        const BalanceFilter month{1, kToday.addDays(-30), kToday, kToday, {}, {}, {}, {}};
        const auto lines = hostdb::test::expectedBalance(rows, month);
        std::map<std::pair<qint64, qint64>, int> linesPerItem; // product, traced item
        for (const auto& line : lines)
            ++linesPerItem[{line.codigoProduto, line.idRecepcaoItemRastreado}];
        ASSERT_GT(linesPerItem.size(), 100u) << "seed " << seed;
        EXPECT_LE(double(lines.size()) / double(linesPerItem.size()), 1.5) << "seed " << seed;
        const auto most = std::max_element(linesPerItem.begin(), linesPerItem.end(),
                                           [](const auto& a, const auto& b) { return a.second < b.second; });
        EXPECT_GT(most->second, 1) << "the grouping by print time shows, seed " << seed;
        EXPECT_LE(most->second, 3) << "item " << most->first.second << ", seed " << seed;
    }
}
