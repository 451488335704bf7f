#include "hostdb/DemoWriter.h"

#include "db/embedded/DatabaseAdmin.h"

#include <QStringList>

#include <initializer_list>

namespace hostdb {

namespace {

// INSERT INTO table (a, b) VALUES (:a, :b): parameters come in column order, so row values bind by position.
std::unique_ptr<db::DriverStatement> prepareInsert(db::embedded::DatabaseAdmin& admin, const char* table,
                                                   const QStringList& columns) {
    QStringList params;
    for (const QString& column : columns)
        params << QLatin1Char(':') + column;
    return admin.prepare(
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(QLatin1String(table), columns.join(QStringLiteral(", ")), params.join(QStringLiteral(", "))));
}

void run(db::DriverStatement& statement, std::initializer_list<QVariant> values) {
    int position = 0;
    for (const QVariant& value : values)
        statement.bind(position++, value);
    statement.execute();
}

QVariant text(const QString& value) {
    return value.isEmpty() ? QVariant() : QVariant(value);
}

template <typename T> QVariant optional(const std::optional<T>& value) {
    return value ? QVariant::fromValue(*value) : QVariant();
}

QVariant integer(const std::optional<qint64>& value) {
    return value ? QVariant(qlonglong(*value)) : QVariant();
}

} // namespace

struct DemoWriter::Statements {
    std::unique_ptr<db::DriverStatement> empresa, produto, fornecedor, recepcao, item, rastreado, lote;
};

DemoWriter::DemoWriter(db::embedded::DatabaseAdmin& admin) : m_statements(std::make_unique<Statements>()) {
    const auto cols = [](const char* list) { return QString::fromLatin1(list).split(QLatin1Char(',')); };
    m_statements->empresa =
        prepareInsert(admin, "orvex_fis.empresa", cols("codigo_empresa,razao_social,cnpj,logotipo"));
    m_statements->produto =
        prepareInsert(admin, "orvex_ven.produto", cols("sequencial_produto,codigo_produto,descricao,codigo_anvisa"));
    m_statements->fornecedor = prepareInsert(admin, "orvex_mat.fornecedor", cols("id_entidade,razao_social,cnpj,sif"));
    m_statements->recepcao =
        prepareInsert(admin, "orvex_ven.recepcao_produto",
                      cols("id_recepcao_produto,codigo_empresa,id_entidade,data_recepcao,"
                           "tipo_certificado,certificado_sanitario,utiliza_rastreabilidade_abate"));
    m_statements->item =
        prepareInsert(admin, "orvex_ven.item_recepcao_produto",
                      cols("id_item_recepcao_produto,id_recepcao_produto,sequencial_produto,quantidade,peso"));
    m_statements->rastreado = prepareInsert(admin, "orvex_pcp.recepcao_item_rastreado",
                                            cols("id_recepcao_item_rastreado,id_item_recepcao_produto,sif,tipo,"
                                                 "documento,data_abate,lote,ignorar_recepcao"));
    m_statements->lote = prepareInsert(
        admin, "orvex_pcp.lote_entrada",
        cols("id_lote_entrada,numero_caixa,sequencial_produto,codigo_empresa,peso,id_item_recepcao_produto,"
             "id_rastreio_origem,id_item_lote_devolucao,id_requisicao_produto_item,data_etiqueta,data_impressa,"
             "data_movimentacao_saida,expedido,cancelado"));
}

DemoWriter::~DemoWriter() = default;

void DemoWriter::add(const Empresa& row) {
    run(*m_statements->empresa, {qlonglong(row.codigoEmpresa), row.razaoSocial, text(row.cnpj),
                                 row.logotipo.isEmpty() ? QVariant() : QVariant(row.logotipo)});
}

void DemoWriter::add(const Produto& row) {
    run(*m_statements->produto,
        {qlonglong(row.sequencialProduto), qlonglong(row.codigoProduto), row.descricao, text(row.codigoAnvisa)});
}

void DemoWriter::add(const Fornecedor& row) {
    run(*m_statements->fornecedor, {qlonglong(row.idEntidade), row.razaoSocial, text(row.cnpj), integer(row.sif)});
}

void DemoWriter::add(const RecepcaoProduto& row) {
    run(*m_statements->recepcao,
        {qlonglong(row.idRecepcaoProduto), qlonglong(row.codigoEmpresa), qlonglong(row.idEntidade), row.dataRecepcao,
         text(row.tipoCertificado), text(row.certificadoSanitario), qlonglong(row.utilizaRastreabilidadeAbate)});
}

void DemoWriter::add(const ItemRecepcaoProduto& row) {
    run(*m_statements->item, {qlonglong(row.idItemRecepcaoProduto), qlonglong(row.idRecepcaoProduto),
                              qlonglong(row.sequencialProduto), row.quantidade, row.peso});
}

void DemoWriter::add(const RecepcaoItemRastreado& row) {
    run(*m_statements->rastreado,
        {qlonglong(row.idRecepcaoItemRastreado), qlonglong(row.idItemRecepcaoProduto), integer(row.sif), text(row.tipo),
         text(row.documento), optional(row.dataAbate), text(row.lote),
         row.ignorarRecepcao ? QVariant(qlonglong(*row.ignorarRecepcao)) : QVariant()});
}

void DemoWriter::add(const LoteEntrada& row) {
    run(*m_statements->lote,
        {qlonglong(row.idLoteEntrada), qlonglong(row.numeroCaixa), qlonglong(row.sequencialProduto),
         qlonglong(row.codigoEmpresa), row.peso, integer(row.idItemRecepcaoProduto), integer(row.idRastreioOrigem),
         integer(row.idItemLoteDevolucao), integer(row.idRequisicaoProdutoItem), row.dataEtiqueta, row.dataImpressa,
         optional(row.dataMovimentacaoSaida), qlonglong(row.expedido), qlonglong(row.cancelado)});
}

} // namespace hostdb
