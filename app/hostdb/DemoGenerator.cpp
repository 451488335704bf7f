/*
 * Produces the demo rows by going from receiving to item to traced item to lots until the
 * requested number of lots is reached. run() sends the catalogue, then repeats recepcao(), which
 * calls item(), which gathers traced items and their lots before sending them. The counters in
 * counts_ are the source of the ids as well as the result, and counts_.lotes is the limit the
 * loops check. One DemoRandom feeds the choices in turn, so adding, dropping or reordering a draw
 * changes the rows that follow it for the same seed.
 */
#include "hostdb/DemoGenerator.h"

#include "hostdb/DemoCatalog.h"
#include "hostdb/DemoRandom.h"

#include <QTime>

#include <algorithm>
#include <vector>

namespace hostdb {

namespace {

const char* const kTiposCertificado[] = {"NF", "CSN", "GT", "DCPOA"};

// Share of receivings per company, in percent, company 1 first.
const int kEmpresaShare[] = {50, 25, 12, 8, 5};

// A plant on slaughter traceability records the slaughter date of nearly every traced item. One in
// this many comes without, at a random place within each run of that many consecutive items: a
// plain chance per item would let some seed or month gather enough of them to fill the report.
constexpr qint64 kTracedPerUndated = 30;

// Labels of a traced item's boxes are printed in this many sittings at most.
constexpr qint64 kMaxLabelSittings = 3;

// Made for a single run(): counters and random state are not reset afterwards. The options and the
// sink are held by reference and must outlive it.
class Generator {
public:
    Generator(const DemoOptions& options, DemoSink& sink)
        : options_(options), sink_(sink), random_(options.seed), now_(wallClock(options.today, QTime(23, 59, 59))) {}

    DemoCounts run() {
        for (const Empresa& e : demoEmpresas()) {
            sink_.add(e);
            ++counts_.empresas;
        }
        produtos_ = demoProdutos();
        for (const Produto& p : produtos_) {
            sink_.add(p);
            ++counts_.produtos;
        }
        fornecedores_ = demoFornecedores(random_);
        for (const Fornecedor& f : fornecedores_) {
            sink_.add(f);
            ++counts_.fornecedores;
        }
        // Each pass adds at least one lot, because a receiving gets at least one item, an item one
        // traced item, and that one box. So the loop ends, with exactly boxCount lots; a boxCount
        // of 0 leaves only the catalogue.
        while (counts_.lotes < options_.boxCount)
            recepcao();
        return counts_;
    }

private:
    // The upper bound 3 is the last index of kTiposCertificado and has to follow its length.
    QString tipoCertificado() { return QString::fromLatin1(kTiposCertificado[random_.between(0, 3)]); }

    // Takes the shares off the roll one after another: 80 becomes 30 after company 1 and 5 after
    // company 2, which is below 12, so company 3 is chosen. The shares add up to 100, so the loop
    // finds a company for every roll.
    int empresa() {
        int roll = static_cast<int>(random_.between(0, 99));
        for (int i = 0; i < 5; ++i) {
            if (roll < kEmpresaShare[i])
                return i + 1;
            roll -= kEmpresaShare[i];
        }
        return 1;
    }

    // toHour counts in full: 6 and 19 give times from 06:00:00 to 19:59:59.
    QDateTime at(QDate day, int fromHour, int toHour) {
        const int seconds = static_cast<int>(random_.between(fromHour * 3600, toHour * 3600 + 3599));
        return wallClock(day, QTime(0, 0).addSecs(seconds));
    }

    // A moment after the receiving that never lies in the future.
    QDateTime laterThan(const QDateTime& start, int maxDays) {
        QDateTime moment = at(start.date().addDays(random_.between(0, maxDays)), 6, 19);
        // A draw on the starting day can fall before the start: for a start at 15:00 and a draw of
        // 09:00, the moment becomes 10 minutes to 2 hours after 15:00.
        if (moment <= start)
            moment = start.addSecs(random_.between(600, 7200));
        // The cap can make the result equal to a start that is itself now_.
        return std::min(moment, now_);
    }

    void recepcao() {
        RecepcaoProduto r;
        r.idRecepcaoProduto = ++counts_.recepcoes;
        r.codigoEmpresa = empresa();
        const QDate day = options_.today.addDays(-random_.between(0, 89));
        // Most receivings are booked on the day; some carry the hour the truck arrived.
        r.dataRecepcao = random_.chance(10) ? at(day, 6, 17) : wallClock(day);
        // About one receiving in twenty names an entity from 9001 to 9010, outside the supplier
        // ids 5001 to 5040, so that it has no supplier row.
        r.idEntidade = random_.chance(95)
                           ? fornecedores_[static_cast<size_t>(random_.between(0, fornecedores_.size() - 1))].idEntidade
                           : random_.between(9001, 9010);
        r.tipoCertificado = tipoCertificado();
        r.certificadoSanitario = QString::number(random_.between(100000, 999999));
        r.utilizaRastreabilidadeAbate = random_.chance(92) ? 1 : 0;
        sink_.add(r);

        const auto items = random_.between(1, 4);
        for (qint64 i = 0; i < items && counts_.lotes < options_.boxCount; ++i)
            item(r);
    }

    void item(const RecepcaoProduto& r) {
        ItemRecepcaoProduto irp;
        irp.idItemRecepcaoProduto = ++counts_.itens;
        irp.idRecepcaoProduto = r.idRecepcaoProduto;
        irp.sequencialProduto =
            produtos_[static_cast<size_t>(random_.between(0, produtos_.size() - 1))].sequencialProduto;

        // Traced items and lots wait here because the item's weight and box count are known only
        // after its boxes are made, while the sink must get the item before the rows that refer to
        // it.
        std::vector<RecepcaoItemRastreado> rastreados;
        std::vector<std::vector<LoteEntrada>> lotes;
        const auto tracedCount = random_.between(1, 3);
        for (qint64 t = 0; t < tracedCount && counts_.lotes < options_.boxCount; ++t) {
            rastreados.push_back(rastreado(r, irp));
            lotes.push_back(caixas(r, irp, rastreados.back()));
        }
        for (const auto& group : lotes) {
            for (const LoteEntrada& l : group) {
                // Lots labelled in production carry no receiving item and stay out of its weight
                // and count.
                if (l.idItemRecepcaoProduto) {
                    irp.peso += l.peso;
                    irp.quantidade += 1;
                }
            }
        }
        sink_.add(irp);
        for (size_t t = 0; t < rastreados.size(); ++t) {
            sink_.add(rastreados[t]);
            for (const LoteEntrada& l : lotes[t])
                sink_.add(l);
        }
    }

    RecepcaoItemRastreado rastreado(const RecepcaoProduto& r, const ItemRecepcaoProduto& irp) {
        RecepcaoItemRastreado ri;
        ri.idRecepcaoItemRastreado = ++counts_.rastreados;
        ri.idItemRecepcaoProduto = irp.idItemRecepcaoProduto;
        if (random_.chance(20))
            ri.sif = random_.between(100, 4999);
        if (random_.chance(25)) {
            ri.tipo = tipoCertificado();
            ri.documento = QString::number(random_.between(100000, 999999));
        }
        // The day is drawn even when dataAbate stays null, because the lot text uses it: 10 March
        // 2025 and id 17 give L250310-17.
        const QDate abate = r.dataRecepcao.date().addDays(-random_.between(1, 4));
        if (!withoutSlaughterDate(ri.idRecepcaoItemRastreado))
            ri.dataAbate = wallClock(abate);
        ri.lote =
            QStringLiteral("L%1-%2").arg(abate.toString(QStringLiteral("yyMMdd"))).arg(ri.idRecepcaoItemRastreado);
        // Leaves ignorarRecepcao null for rolls 0 to 79, sets 0 for 80 to 96 and 1 for 97 to 99,
        // so that readers meet all three cases.
        const auto roll = random_.between(0, 99);
        if (roll >= 80)
            ri.ignorarRecepcao = roll >= 97 ? 1 : 0;
        return ri;
    }

    // Relies on being called once per traced item, with ids rising by one from 1. Id 1 draws the
    // place for ids 1 to 30: a draw of 12 leaves id 13 undated, and id 31 draws anew.
    bool withoutSlaughterDate(qint64 idRastreado) {
        const qint64 place = (idRastreado - 1) % kTracedPerUndated;
        if (place == 0)
            undatedPlace_ = random_.between(0, kTracedPerUndated - 1);
        return place == undatedPlace_;
    }

    // Fills what boxes and production lots have in common and counts the lot, so each call uses up
    // one of boxCount. Callers check the remaining number first.
    LoteEntrada lote(const RecepcaoProduto& r, qint64 sequencialProduto, const RecepcaoItemRastreado& ri) {
        LoteEntrada l;
        l.idLoteEntrada = ++counts_.lotes;
        l.numeroCaixa = 100000 + l.idLoteEntrada;
        l.sequencialProduto = sequencialProduto;
        l.codigoEmpresa = r.codigoEmpresa;
        l.idRastreioOrigem = ri.idRecepcaoItemRastreado;
        return l;
    }

    void saida(LoteEntrada& l, const QDateTime& after) {
        l.expedido = 1;
        l.dataMovimentacaoSaida = laterThan(after, 45);
    }

    std::vector<LoteEntrada> caixas(const RecepcaoProduto& r, const ItemRecepcaoProduto& irp,
                                    const RecepcaoItemRastreado& ri) {
        std::vector<LoteEntrada> rows;
        // Without a slaughter date the report shows the item once per label print time, so the
        // labels' print runs on the receiving day or the next decide how often such an item shows.
        std::vector<QDateTime> sittings(static_cast<size_t>(random_.between(1, kMaxLabelSittings)));
        for (QDateTime& sitting : sittings)
            sitting = laterThan(r.dataRecepcao, 1);
        // At least one lot is still open here, as item() checks before each traced item; the
        // minimum trims the last group to end on boxCount.
        const auto boxes = std::min<qint64>(random_.between(4, 36), options_.boxCount - counts_.lotes);
        for (qint64 b = 0; b < boxes; ++b) {
            LoteEntrada l = lote(r, irp.sequencialProduto, ri);
            l.peso = static_cast<double>(random_.between(8000, 30000)) / 1000.0;
            l.idItemRecepcaoProduto = irp.idItemRecepcaoProduto;
            l.dataImpressa = sittings[static_cast<size_t>(random_.between(0, qint64(sittings.size()) - 1))];
            l.dataEtiqueta = l.dataImpressa;
            l.cancelado = random_.chance(2) ? 1 : 0;
            // Of 100 states, 0 to 37 leave the box in stock, 38 to 84 send it out, and 85 to 99
            // send it out with a requisition item whose id derives from the lot's own.
            const auto state = random_.between(0, 99);
            if (state >= 38 && state < 85) {
                saida(l, l.dataImpressa);
            } else if (state >= 85) {
                saida(l, l.dataImpressa);
                l.idRequisicaoProdutoItem = 700000 + l.idLoteEntrada;
            }
            rows.push_back(l);
        }
        // Lots labelled in production from the traced item: they have no receiving item of their own.
        if (random_.chance(30)) {
            // The boxes above may have used up the limit; the minimum is then 0 and the loop does
            // nothing.
            const auto produced = std::min<qint64>(random_.between(1, 3), options_.boxCount - counts_.lotes);
            for (qint64 p = 0; p < produced; ++p) {
                const auto& processed = produtos_[static_cast<size_t>(random_.between(0, produtos_.size() - 1))];
                LoteEntrada l = lote(r, processed.sequencialProduto, ri);
                l.peso = static_cast<double>(random_.between(2000, 15000)) / 1000.0;
                l.dataEtiqueta = laterThan(r.dataRecepcao, 30);
                l.dataImpressa = l.dataEtiqueta;
                if (random_.chance(10))
                    l.idItemLoteDevolucao = 800000 + l.idLoteEntrada;
                // Here 15 states in 100 send the lot out, the next 10 add a requisition item, and
                // 75 leave it in stock.
                const auto state = random_.between(0, 99);
                if (state < 15)
                    saida(l, l.dataEtiqueta);
                else if (state < 25) {
                    saida(l, l.dataEtiqueta);
                    l.idRequisicaoProdutoItem = 700000 + l.idLoteEntrada;
                }
                rows.push_back(l);
            }
        }
        return rows;
    }

    const DemoOptions& options_;
    DemoSink& sink_;
    DemoRandom random_;
    // The last second of the day given as today, not the machine's clock, so that a repeated run
    // caps its moments at the same point.
    const QDateTime now_;
    std::vector<Produto> produtos_;
    std::vector<Fornecedor> fornecedores_;
    DemoCounts counts_;
    // The undated place, 0 to 29, in the current run of traced items; it has to last between calls
    // of withoutSlaughterDate().
    qint64 undatedPlace_ = 0;
};

} // namespace

DemoCounts generateDemoData(const DemoOptions& options, DemoSink& sink) {
    return Generator(options, sink).run();
}

} // namespace hostdb
