#include "reports/r207/BalanceQuery.h"

#include "reports/r207/BalanceProgress.h"
#include "reports/r207/ProductParts.h"

#include "data/RotinasBanco.h"
#include "db/Query.h"
#include "ui/Guard.h"
#include "ui/MessageHub.h"

#include <memory>

namespace {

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
const QString partRange =
    QStringLiteral("   and pr.codigo_produto >= :produto_de and pr.codigo_produto < :produto_ate");

// The products the report may show, in code order: the user's list when it filters.
const char* const productCodesSql = "select p.codigo_produto\n"
                                    "  from orvex_ven.produto p\n"
                                    " where ((:FILTRA_PRODUTOS = 1) AND (P.CODIGO_PRODUTO IN (SELECT NUMERO FROM "
                                    "ORVEX.CLAUSULA_IN WHERE CHAVE = 1))\n"
                                    "        OR  (:FILTRA_PRODUTOS = 0))\n"
                                    " order by p.codigo_produto";

std::vector<double> reportProducts(double filtraProdutos) {
    db::Query query;
    query.setDatabaseName(QStringLiteral("Data_Base"));
    query.setForwardOnly(true);
    query.sql().setText(QString::fromLatin1(productCodesSql));
    query.paramByName(QStringLiteral("FILTRA_PRODUTOS")).setAsFloat(filtraProdutos);
    std::vector<double> codes;
    for (query.open(); !query.eof(); query.next())
        codes.push_back(query.field(0).asFloat());
    return codes;
}

bool bindNextPart(db::Query& query, ProductParts& parts) {
    const std::optional<ProductRange> range = parts.next(query.fetchedRowCount());
    if (!range)
        return false;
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

QStringList partedBalanceQueryLines() {
    QStringList lines = balanceQueryLines();
    lines.insert(lines.indexOf(productJoin) + 1, partRange);
    return lines;
}

void openBalanceQuery(db::Query& query, const BalanceQueryParameters& parameters, BalanceProgress& progress) {
    // Whatever an earlier action left switched on, the text starts again from its base state.
    AlteraSecoesSQL(query, {tipoDocSection, numeroDocSection}, false);
    query.close();
    query.paramByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(parameters.codigoEmpresa);
    query.paramByName(QStringLiteral("DATA_BASE")).setAsDate(parameters.dataBase);
    query.paramByName(QStringLiteral("FILTRA_PRODUTOS")).setAsFloat(parameters.filtraProdutos);
    query.paramByName(QStringLiteral("FILTRA_SIF")).setAsFloat(parameters.filtraSif);
    // Switching a section on rewrites the text; the values bound above survive it.
    if (!parameters.tipoDoc.isEmpty()) {
        AlteraSecoesSQL(query, {tipoDocSection}, true);
        query.paramByName(QStringLiteral("TIPO_DOC")).setAsString(parameters.tipoDoc);
    }
    if (!parameters.numeroDoc.isEmpty()) {
        AlteraSecoesSQL(query, {numeroDocSection}, true);
        query.paramByName(QStringLiteral("NUMERO_DOC")).setAsString(parameters.numeroDoc);
    }
    query.paramByName(QStringLiteral("data_inicial")).setAsDate(parameters.dataInicial);
    query.paramByName(QStringLiteral("data_final")).setAsDate(parameters.dataFinal);

    const auto parts = std::make_shared<ProductParts>(reportProducts(parameters.filtraProdutos), parameters.pageRows);
    progress.startReading();
    query.setNextPart([parts, &progress](db::Query& parted) {
        progress.productsRead(parts->productsRead(), parts->productCount());
        return bindNextPart(parted, *parts);
    });
    progress.productsRead(parts->productsRead(), parts->productCount());
    bindNextPart(query, *parts);
    query.open();
    if (query.isEmpty()) {
        ui::information(QString::fromUtf8("Não há dados para a Impressão do Relatório! "));
        ui::abort();
    }
}
