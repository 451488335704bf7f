/*
 * Opens the balance statement so that its rows come in parts, with a range of product codes bound
 * for each. openBalanceQuery sets the text, binds the values the parts share, reads the product
 * codes and counts, and gives the query a callback that prepares the next part. That callback and
 * the first opening both use bindNextPart, which takes a range, lets the plan choose between two
 * join orders and changes the text when the choice differs from the last. What must survive from
 * part to part sits in one PartedReading shared with the callback.
 */
#include "reports/r207/BalanceQuery.h"

#include "reports/r207/BalancePlan.h"
#include "reports/r207/BalanceProgress.h"
#include "reports/r207/ProductParts.h"

#include "data/RotinasBanco.h"
#include "db/Query.h"
#include "ui/Guard.h"
#include "ui/MessageHub.h"

#include <memory>
#include <optional>

namespace {

// The innermost select gives a row per box, the middle one sums the boxes per product, receiving
// and tracked item, and the outer one works out what is left: peso 100, produzido 30 and expedido
// 20 give aproduzir 50. A box counts as expedido when it has left by DATA_BASE and has no
// requisition item. The functions below find some of these lines by their exact text, spaces
// included, so a change here must be repeated there. The order starts with the product code, so
// parts read in ascending ranges keep the overall order.
const char* const sqlLines[] = {
    "select z.*",
    "      ,nvl(z.peso,0) - nvl(z.produzido,0)- nvl(expedido,0) aproduzir",
    "  from (",
    "select t.codigo_produto",
    "      ,t.descricao",
    "      ,t.sif",
    "      ,t.id_recepcao_produto",
    "      ,t.id_recepcao_item_rastreado",
    "      ,t.tipo_certificado",
    "      ,t.certificado_sanitario",
    "      ,t.data_producao",
    "      ,nvl(sum(t.peso),0) recebido",
    "      ,nvl(sum(t.expedido),0) expedido",
    "      ,nvl(sum(t.peso),0) peso",
    "      ,nvl((select sum(ll.peso)",
    "         from orvex_pcp.lote_entrada ll",
    "        where ll.id_item_recepcao_produto is null",
    "          and ll.id_item_lote_devolucao is null",
    "          and ll.id_rastreio_origem = t.id_recepcao_item_rastreado",
    "          and ll.data_etiqueta <= :data_base),0)+",
    "       nvl((select sum(lr.peso)",
    "              from orvex_pcp.lote_entrada lr",
    "             where lr.id_rastreio_origem = t.id_recepcao_item_rastreado",
    "               and lr.expedido = 1",
    "               and lr.Id_Requisicao_Produto_Item is not null),0) produzido",
    "      ,t.codigo_anvisa",
    "      ,t.lote",
    "  from (",
    "select pr.codigo_produto",
    "      ,pr.descricao",
    "      ,nvl(ri.sif,f.sif) sif",
    "      ,r.id_recepcao_produto",
    "      ,nvl(ri.tipo , r.tipo_certificado ) tipo_certificado",
    "      ,nvl(ri.documento, r.certificado_sanitario ) certificado_sanitario",
    "      ,NVL(RI.DATA_ABATE,L.DATA_IMPRESSA) data_producao",
    "      ,l.numero_caixa",
    "      ,l.peso",
    "      ,ri.id_recepcao_item_rastreado",
    "      ,case when (l.expedido = 1) and l.Id_Requisicao_Produto_Item IS NULL AND  (L.DATA_MOVIMENTACAO_SAIDA <= "
    ":DATA_BASE) then l.peso else 0 end expedido",
    "      ,pr.codigo_anvisa",
    "      ,ri.lote",
    "  from orvex_pcp.lote_entrada l",
    "      ,orvex_ven.item_recepcao_produto irp",
    "      ,orvex_ven.recepcao_produto r",
    "      ,orvex_ven.produto pr",
    "      ,orvex_pcp.recepcao_item_rastreado ri",
    "      ,orvex_mat.fornecedor              f",
    " where f.id_entidade(+)  = r.id_entidade",
    "   and l.cancelado = 0",
    "   and ((:FILTRA_PRODUTOS = 1) AND (PR.CODIGO_PRODUTO IN (SELECT NUMERO FROM ORVEX.CLAUSULA_IN WHERE CHAVE = 1))",
    "        OR  (:FILTRA_PRODUTOS = 0)",
    "       )",
    "   and pr.sequencial_produto = l.sequencial_produto",
    "   AND ((:FILTRA_SIF = 1) AND (NVL(RI.SIF,F.SIF) IN (SELECT NUMERO FROM ORVEX.CLAUSULA_IN WHERE CHAVE = 2))",
    "        OR  (:FILTRA_SIF = 0)",
    "       )",
    "   and r.data_recepcao between :data_inicial and :data_final",
    "  /*TIPO_DOC(I)*/   AND nvl(ri.tipo , r.tipo_certificado )      = :TIPO_DOC /*TIPO_DOC(F)*/",
    "  /*NUMERO_DOC(I)*/ AND nvl(ri.documento, r.certificado_sanitario ) = :NUMERO_DOC /*NUMERO_DOC(F)*/",
    "   and ri.id_recepcao_item_rastreado   = l.id_rastreio_origem",
    "   and l.id_item_recepcao_produto      = irp.id_item_recepcao_produto",
    "   and irp.id_recepcao_produto         = r.id_recepcao_produto",
    "   and r.codigo_empresa                = :CODIGO_EMPRESA",
    "   and r.Utiliza_Rastreabilidade_Abate = 1",
    "   and nvl(ri.ignorar_recepcao,0) = 0",
    " group by pr.codigo_produto",
    "         ,pr.descricao",
    "         ,nvl(ri.sif,f.sif)",
    "         ,r.id_recepcao_produto",
    "         ,r.tipo_certificado",
    "         ,r.certificado_sanitario",
    "         ,NVL(RI.DATA_ABATE,L.DATA_IMPRESSA)",
    "         ,ri.tipo",
    "         ,ri.documento",
    "         ,l.numero_caixa",
    "         ,l.peso",
    "         ,l.expedido",
    "         ,L.DATA_MOVIMENTACAO_SAIDA",
    "         ,ri.id_recepcao_item_rastreado",
    "         ,l.Id_Requisicao_Produto_Item",
    "         ,pr.codigo_anvisa",
    "         ,ri.lote",
    "   ) t",
    "   group by t.codigo_produto",
    "      ,t.descricao",
    "      ,t.sif",
    "      ,t.id_recepcao_produto",
    "      ,t.id_recepcao_item_rastreado",
    "      ,t.tipo_certificado",
    "      ,t.certificado_sanitario",
    "      ,t.data_producao",
    "      ,t.id_recepcao_item_rastreado",
    "      ,t.codigo_anvisa",
    "      ,t.lote",
    ")z",
    "",
    "",
    " order by z.codigo_produto",
    "      ,z.descricao",
    "      ,z.sif",
    "      ,z.id_recepcao_produto",
    "      ,z.tipo_certificado",
    "      ,z.certificado_sanitario",
    "      ,z.data_producao",
};

const QString tipoDocSection = QStringLiteral("TIPO_DOC");
const QString numeroDocSection = QStringLiteral("NUMERO_DOC");

// The line of the product filter's join, which the part's range follows.
const QString productJoin = QStringLiteral("   and pr.sequencial_produto = l.sequencial_produto");
// The upper bound is excluded, so neighbouring ranges can share a bound without a product being
// read twice.
const QString partRange =
    QStringLiteral("   and pr.codigo_produto >= :produto_de and pr.codigo_produto < :produto_ate");

// The products the report may show, in code order (the user's list when it filters), each row with
// the counts that tell how to read a part of them; one statement, since on a distant server every
// statement costs a round trip.
const char* const productCodesSql =
    "select p.codigo_produto\n"
    "      ,(select count(*)\n"
    "          from orvex_ven.recepcao_produto r\n"
    "         where r.codigo_empresa = :codigo_empresa\n"
    "           and r.data_recepcao between :data_inicial and :data_final) periodo\n"
    "      ,(select count(*) from orvex_ven.recepcao_produto) recepcoes\n"
    "      ,(select count(*) from orvex_ven.produto) produtos\n"
    "  from orvex_ven.produto p\n"
    " where ((:FILTRA_PRODUTOS = 1) AND (P.CODIGO_PRODUTO IN (SELECT NUMERO FROM ORVEX.CLAUSULA_IN WHERE CHAVE = 1))\n"
    "        OR  (:FILTRA_PRODUTOS = 0))\n"
    " order by p.codigo_produto";

// The codes to divide into parts, and the plan made from the counts that come with them.
struct ReportProducts {
    std::vector<double> codes;
    BalancePlan plan;
};

// Uses a query of its own, so the report's query keeps its text and bound values.
ReportProducts reportProducts(const BalanceQueryParameters& parameters) {
    db::Query query;
    query.setDatabaseName(QStringLiteral("Data_Base"));
    query.setForwardOnly(true);
    query.sql().setText(QString::fromLatin1(productCodesSql));
    query.paramByName(QStringLiteral("codigo_empresa")).setAsFloat(parameters.codigoEmpresa);
    query.paramByName(QStringLiteral("data_inicial")).setAsDate(parameters.dataInicial);
    query.paramByName(QStringLiteral("data_final")).setAsDate(parameters.dataFinal);
    // The filter is a number, 0 or 1; another value satisfies neither branch of the condition and
    // yields no products. With 1, the chosen codes must already be in ORVEX.CLAUSULA_IN under key
    // 1.
    query.paramByName(QStringLiteral("FILTRA_PRODUTOS")).setAsFloat(parameters.filtraProdutos);
    // Without rows the plan keeps its zero counts, and 0 < 0 is false, so it answers with the
    // period.
    ReportProducts products{{}, BalancePlan(0, 0, 0)};
    for (query.open(); !query.eof(); query.next()) {
        products.codes.push_back(query.field(0).asFloat());
        // The counts are the same on all rows, so making the plan again changes nothing; the field
        // numbers follow the select list of productCodesSql.
        products.plan = BalancePlan(query.field(1).asFloat(), query.field(2).asFloat(), query.field(3).asFloat());
    }
    return products;
}

// The parted text that walks the boxes of the part's products first: the products lead the FROM
// list, which the hint keeps in that order. A server plans by the bound range and needs no hint.
QStringList productsFirstLines() {
    // Starts from the parted text, so the range condition is already in it.
    QStringList lines = partedBalanceQueryLines();
    const QString products = QStringLiteral("      ,orvex_ven.produto pr");
    lines.removeOne(products);
    // The line must be found: indexOf gives -1 for a missing line, which is no valid index for the
    // replacement below.
    const int from = int(lines.indexOf(QStringLiteral("  from orvex_pcp.lote_entrada l")));
    lines[from] = QStringLiteral("      ,orvex_pcp.lote_entrada l");
    // Inserting at the same index pushes the boxes' line down one, so the list begins with the
    // products, then the boxes, then the remaining tables in their old order.
    lines.insert(from, QStringLiteral("  from orvex_ven.produto pr"));
    const int select = int(lines.indexOf(QStringLiteral("select pr.codigo_produto")));
    // Oracle's ORDERED hint joins the tables in FROM order, so it has an effect here just because
    // the products were moved to the front.
    lines[select] = QStringLiteral("select /*+ ORDERED */ pr.codigo_produto");
    return lines;
}

// Gives the query the text that reads a part from its products or from the period, with the
// certificate sections the parameters ask for; the values already bound stay.
void usePartText(db::Query& query, bool fromProducts, const BalanceQueryParameters& parameters) {
    // Replaces the whole text, so the sections have to be handled again after each change of text
    // and not just at the opening.
    query.sql().setStrings(fromProducts ? productsFirstLines() : partedBalanceQueryLines());
    if (parameters.tipoDoc.isEmpty())
        AlteraSecoesSQL(query, {tipoDocSection}, false);
    if (parameters.numeroDoc.isEmpty())
        AlteraSecoesSQL(query, {numeroDocSection}, false);
}

// What choosing the parts needs, from the opening to the last part.
struct PartedReading {
    // Hands out the ranges of product codes and counts the products read.
    ProductParts parts;
    BalancePlan plan;
    // A copy, since the text may be rebuilt after openBalanceQuery has returned and its caller's
    // parameters are gone.
    BalanceQueryParameters parameters;
    // Must agree with the text the query holds; otherwise a needed change of text would be
    // skipped.
    bool fromProducts; // the way the query's text reads a part
};

// Prepares the query for its next range and returns false when none is left. The rows fetched so
// far go to ProductParts, which picks the range; the number of products in it then decides the way
// of reading.
bool bindNextPart(db::Query& query, PartedReading& reading) {
    const std::optional<ProductRange> range = reading.parts.next(query.fetchedRowCount());
    if (!range)
        return false;
    const bool fromProducts = reading.plan.fromProducts(range->products);
    // Neighbouring parts often read the same way; then the text stays and just the two bounds
    // change.
    if (reading.fromProducts != fromProducts) {
        usePartText(query, fromProducts, reading.parameters);
        reading.fromProducts = fromProducts;
    }
    // Bound after the possible change of text, so that the bounds belong to the text about to run.
    query.paramByName(QStringLiteral("produto_de")).setAsFloat(range->from);
    query.paramByName(QStringLiteral("produto_ate")).setAsFloat(range->until);
    return true;
}

} // namespace

QStringList balanceQueryLines() {
    QStringList lines;
    for (const char* line : sqlLines)
        lines << QString::fromLatin1(line);
    return lines;
}

// Adds the range condition straight after the product join. The join line must match exactly: if
// it were not found, -1 + 1 = 0 would put the condition at the top of the statement.
QStringList partedBalanceQueryLines() {
    QStringList lines = balanceQueryLines();
    lines.insert(lines.indexOf(productJoin) + 1, partRange);
    return lines;
}

// Fills in and opens the first part; later parts are prepared by the callback as the query asks
// for them. The progress object is captured by reference and must outlive the query's use of that
// callback. When nothing is found, the person is told and the action is aborted.
void openBalanceQuery(db::Query& query, const BalanceQueryParameters& parameters, BalanceProgress& progress) {
    // Whatever an earlier action left in the text, it starts again from the parted one.
    usePartText(query, false, parameters);
    query.paramByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(parameters.codigoEmpresa);
    query.paramByName(QStringLiteral("DATA_BASE")).setAsDate(parameters.dataBase);
    query.paramByName(QStringLiteral("FILTRA_PRODUTOS")).setAsFloat(parameters.filtraProdutos);
    // Works like the product filter, with its list in ORVEX.CLAUSULA_IN under key 2.
    query.paramByName(QStringLiteral("FILTRA_SIF")).setAsFloat(parameters.filtraSif);
    // Bound under the same test by which usePartText treats the section, so value and condition
    // come and go together.
    if (!parameters.tipoDoc.isEmpty())
        query.paramByName(QStringLiteral("TIPO_DOC")).setAsString(parameters.tipoDoc);
    if (!parameters.numeroDoc.isEmpty())
        query.paramByName(QStringLiteral("NUMERO_DOC")).setAsString(parameters.numeroDoc);
    query.paramByName(QStringLiteral("data_inicial")).setAsDate(parameters.dataInicial);
    query.paramByName(QStringLiteral("data_final")).setAsDate(parameters.dataFinal);

    ReportProducts products = reportProducts(parameters);
    // This function and the callback work on the same state, which the shared pointer keeps alive
    // after the return. The final false matches the period text set at the top.
    const auto reading = std::make_shared<PartedReading>(
        PartedReading{ProductParts(std::move(products.codes), parameters.pageRows), products.plan, parameters, false});
    // Clears the counts of an earlier reading before the first productsRead shows them.
    progress.startReading();
    query.setNextPart([reading, &progress](db::Query& parted) {
        // Reported before bindNextPart takes a further range from the parts.
        progress.productsRead(reading->parts.productsRead(), reading->parts.productCount());
        return bindNextPart(parted, *reading);
    });
    progress.productsRead(reading->parts.productsRead(), reading->parts.productCount());
    // The first part is bound here, before open(); the callback serves the parts that follow.
    bindNextPart(query, *reading);
    query.open();
    if (query.isEmpty()) {
        ui::information(QString::fromUtf8("Não há dados para a Impressão do Relatório! "));
        ui::abort();
    }
}
