#include "hostdb/DemoTables.h"

namespace hostdb {

namespace {

struct TableColumns {
    const char* table;
    const char* columns;
};

// In the order of DemoTable.
constexpr TableColumns kTables[] = {
    {"orvex_fis.empresa", "codigo_empresa,razao_social,cnpj,logotipo"},
    {"orvex_ven.produto", "sequencial_produto,codigo_produto,descricao,codigo_anvisa"},
    {"orvex_mat.fornecedor", "id_entidade,razao_social,cnpj,sif"},
    {"orvex_ven.recepcao_produto", "id_recepcao_produto,codigo_empresa,id_entidade,data_recepcao,tipo_certificado,"
                                   "certificado_sanitario,utiliza_rastreabilidade_abate"},
    {"orvex_ven.item_recepcao_produto",
     "id_item_recepcao_produto,id_recepcao_produto,sequencial_produto,quantidade,peso"},
    {"orvex_pcp.recepcao_item_rastreado",
     "id_recepcao_item_rastreado,id_item_recepcao_produto,sif,tipo,documento,data_abate,lote,ignorar_recepcao"},
    {"orvex_pcp.lote_entrada",
     "id_lote_entrada,numero_caixa,sequencial_produto,codigo_empresa,peso,id_item_recepcao_produto,"
     "id_rastreio_origem,id_item_lote_devolucao,id_requisicao_produto_item,data_etiqueta,data_impressa,"
     "data_movimentacao_saida,expedido,cancelado"},
};

QVariant text(const QString& value) {
    return value.isEmpty() ? QVariant() : QVariant(value);
}

QVariant dateTime(const std::optional<QDateTime>& value) {
    return value ? QVariant(*value) : QVariant();
}

QVariant integer(const std::optional<qint64>& value) {
    return value ? QVariant(qlonglong(*value)) : QVariant();
}

} // namespace

QString demoTableName(DemoTable table) {
    return QString::fromLatin1(kTables[table].table);
}

QStringList demoTableColumns(DemoTable table) {
    return QString::fromLatin1(kTables[table].columns).split(QLatin1Char(','));
}

void DemoTableSink::add(const Empresa& row) {
    write(EmpresaTable, {qlonglong(row.codigoEmpresa), row.razaoSocial, text(row.cnpj),
                         row.logotipo.isEmpty() ? QVariant() : QVariant(row.logotipo)});
}

void DemoTableSink::add(const Produto& row) {
    write(ProdutoTable,
          {qlonglong(row.sequencialProduto), qlonglong(row.codigoProduto), row.descricao, text(row.codigoAnvisa)});
}

void DemoTableSink::add(const Fornecedor& row) {
    write(FornecedorTable, {qlonglong(row.idEntidade), row.razaoSocial, text(row.cnpj), integer(row.sif)});
}

void DemoTableSink::add(const RecepcaoProduto& row) {
    write(RecepcaoTable,
          {qlonglong(row.idRecepcaoProduto), qlonglong(row.codigoEmpresa), qlonglong(row.idEntidade), row.dataRecepcao,
           text(row.tipoCertificado), text(row.certificadoSanitario), qlonglong(row.utilizaRastreabilidadeAbate)});
}

void DemoTableSink::add(const ItemRecepcaoProduto& row) {
    write(ItemTable, {qlonglong(row.idItemRecepcaoProduto), qlonglong(row.idRecepcaoProduto),
                      qlonglong(row.sequencialProduto), row.quantidade, row.peso});
}

void DemoTableSink::add(const RecepcaoItemRastreado& row) {
    write(RastreadoTable,
          {qlonglong(row.idRecepcaoItemRastreado), qlonglong(row.idItemRecepcaoProduto), integer(row.sif),
           text(row.tipo), text(row.documento), dateTime(row.dataAbate), text(row.lote),
           row.ignorarRecepcao ? QVariant(qlonglong(*row.ignorarRecepcao)) : QVariant()});
}

void DemoTableSink::add(const LoteEntrada& row) {
    write(LoteTable,
          {qlonglong(row.idLoteEntrada), qlonglong(row.numeroCaixa), qlonglong(row.sequencialProduto),
           qlonglong(row.codigoEmpresa), row.peso, integer(row.idItemRecepcaoProduto), integer(row.idRastreioOrigem),
           integer(row.idItemLoteDevolucao), integer(row.idRequisicaoProdutoItem), row.dataEtiqueta, row.dataImpressa,
           dateTime(row.dataMovimentacaoSaida), qlonglong(row.expedido), qlonglong(row.cancelado)});
}

} // namespace hostdb
