#include "hostdb/postgres/ServerDemoWriter.h"

#include "hostdb/postgres/ServerConnection.h"

#include <initializer_list>

namespace hostdb::server {

namespace {

// Above this many bytes a table's gathered rows go to the server.
constexpr qsizetype kBatchBytes = 8 * 1024 * 1024;

struct TableColumns {
    const char* table;
    const char* columns;
};

// In the order of ServerDemoWriter::Table.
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

// Fields in COPY's text format: tab between fields, \N for null, backslash escapes in text.
const QByteArray kNull = QByteArrayLiteral("\\N");

QByteArray number(qint64 value) {
    return QByteArray::number(value);
}

// Six places hold every digit the generator makes; the column's scale rounds to its own.
QByteArray decimal(double value) {
    return QByteArray::number(value, 'f', 6);
}

QByteArray optionalNumber(const std::optional<qint64>& value) {
    return value ? number(*value) : kNull;
}

// An empty text is stored as null, as the host's server does.
QByteArray text(const QString& value) {
    if (value.isEmpty())
        return kNull;
    QByteArray escaped;
    for (const char c : value.toUtf8()) {
        switch (c) {
        case '\\':
            escaped += "\\\\";
            break;
        case '\t':
            escaped += "\\t";
            break;
        case '\n':
            escaped += "\\n";
            break;
        case '\r':
            escaped += "\\r";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

QByteArray timestamp(const QDateTime& value) {
    return value.isValid() ? value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toLatin1() : kNull;
}

QByteArray optionalTimestamp(const std::optional<QDateTime>& value) {
    return value ? timestamp(*value) : kNull;
}

// bytea's hex input \x..., its backslash doubled for COPY.
QByteArray bytes(const QByteArray& value) {
    return value.isEmpty() ? kNull : "\\\\x" + value.toHex();
}

QByteArray line(std::initializer_list<QByteArray> fields) {
    QByteArray result;
    for (const QByteArray& field : fields) {
        if (!result.isEmpty())
            result += '\t';
        result += field;
    }
    return result + '\n';
}

} // namespace

ServerDemoWriter::ServerDemoWriter(ServerConnection& connection) : m_connection(connection) {}

void ServerDemoWriter::append(Table table, const QByteArray& row) {
    m_pending[table] += row;
    if (m_pending[table].size() >= kBatchBytes)
        flush(table);
}

void ServerDemoWriter::flush(Table table) {
    if (m_pending[table].isEmpty())
        return;
    m_connection.copy(QString::fromLatin1(kTables[table].table), QString::fromLatin1(kTables[table].columns),
                      m_pending[table]);
    m_pending[table].clear();
}

void ServerDemoWriter::finish() {
    for (int table = 0; table < TableCount; ++table)
        flush(Table(table));
}

void ServerDemoWriter::add(const Empresa& row) {
    append(EmpresaTable, line({number(row.codigoEmpresa), text(row.razaoSocial), text(row.cnpj), bytes(row.logotipo)}));
}

void ServerDemoWriter::add(const Produto& row) {
    append(ProdutoTable, line({number(row.sequencialProduto), number(row.codigoProduto), text(row.descricao),
                               text(row.codigoAnvisa)}));
}

void ServerDemoWriter::add(const Fornecedor& row) {
    append(FornecedorTable,
           line({number(row.idEntidade), text(row.razaoSocial), text(row.cnpj), optionalNumber(row.sif)}));
}

void ServerDemoWriter::add(const RecepcaoProduto& row) {
    append(RecepcaoTable, line({number(row.idRecepcaoProduto), number(row.codigoEmpresa), number(row.idEntidade),
                                timestamp(row.dataRecepcao), text(row.tipoCertificado), text(row.certificadoSanitario),
                                number(row.utilizaRastreabilidadeAbate)}));
}

void ServerDemoWriter::add(const ItemRecepcaoProduto& row) {
    append(ItemTable, line({number(row.idItemRecepcaoProduto), number(row.idRecepcaoProduto),
                            number(row.sequencialProduto), decimal(row.quantidade), decimal(row.peso)}));
}

void ServerDemoWriter::add(const RecepcaoItemRastreado& row) {
    append(RastreadoTable,
           line({number(row.idRecepcaoItemRastreado), number(row.idItemRecepcaoProduto), optionalNumber(row.sif),
                 text(row.tipo), text(row.documento), optionalTimestamp(row.dataAbate), text(row.lote),
                 row.ignorarRecepcao ? number(*row.ignorarRecepcao) : kNull}));
}

void ServerDemoWriter::add(const LoteEntrada& row) {
    append(LoteTable,
           line({number(row.idLoteEntrada), number(row.numeroCaixa), number(row.sequencialProduto),
                 number(row.codigoEmpresa), decimal(row.peso), optionalNumber(row.idItemRecepcaoProduto),
                 optionalNumber(row.idRastreioOrigem), optionalNumber(row.idItemLoteDevolucao),
                 optionalNumber(row.idRequisicaoProdutoItem), timestamp(row.dataEtiqueta), timestamp(row.dataImpressa),
                 optionalTimestamp(row.dataMovimentacaoSaida), number(row.expedido), number(row.cancelado)}));
}

} // namespace hostdb::server
