/*
 * Turns a generated demo row into a list of column values for write(), and supplies the table and
 * column names those values belong to. Each add() wraps its table's stored row in a short-lived
 * RowValues, chains one call per column and passes the filled vector on. Two orders must agree
 * with kTables: an entry's position is its DemoTable value, and its column list is the order of
 * the chained calls. The vectors live in the sink, so what write() receives is overwritten by the
 * next row of the same table.
 */
#include "hostdb/DemoTables.h"

namespace hostdb {

namespace {

// One table's qualified name and its columns, joined by commas without spaces, because
// demoTableColumns() splits on the bare comma and would keep a space as part of a name.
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

// Writes value right-aligned with leading zeros into exactly width characters and moves out past
// them. The last digit comes first: 7 with width 2 puts '7' at out[1], then '0' at out[0]. The
// value must not be negative, and digits beyond the width are dropped: 12345 with width 4 gives
// 2345.
void putDigits(char*& out, int value, int width) {
    for (int place = width - 1; place >= 0; --place) {
        out[place] = char('0' + value % 10);
        value /= 10;
    }
    out += width;
}

// Fills the values of one row, column after column, over the buffers of the table's row before.
class RowValues {
public:
    // Keeps only a reference and starts at the first column, so one object serves one row and the
    // vector must outlive it.
    explicit RowValues(std::vector<DemoValue>& values) : m_values(values) {}

    // Only the kind changes; an older number or text stays in the value, so a reader must look at
    // kind before any other field.
    RowValues& null() {
        next().kind = DemoValue::Kind::Null;
        return *this;
    }
    RowValues& integer(qint64 value) {
        DemoValue& v = next();
        v.kind = DemoValue::Kind::Integer;
        v.integer = value;
        return *this;
    }
    // Lets add() chain optional and plain numbers alike: an empty optional becomes null, while one
    // holding 0 stays the integer 0.
    template <typename Whole> RowValues& integer(const std::optional<Whole>& value) {
        return value ? integer(qint64(*value)) : null();
    }
    RowValues& real(double value) {
        DemoValue& v = next();
        v.kind = DemoValue::Kind::Real;
        v.real = value;
        return *this;
    }
    RowValues& text(const QString& value) {
        // Tested before next() is called, since null() takes a slot itself and a second one would
        // shift the columns that follow.
        if (value.isEmpty())
            return null();
        DemoValue& v = next();
        v.kind = DemoValue::Kind::Text;
        v.data = value.toUtf8();
        return *this;
    }
    RowValues& bytes(const QByteArray& value) {
        if (value.isEmpty())
            return null();
        DemoValue& v = next();
        v.kind = DemoValue::Kind::Bytes;
        // Qt shares the array implicitly, so no image bytes are copied here.
        v.data = value;
        return *this;
    }
    // The wall clock the value holds, written digit by digit: Qt's date formatting parses its
    // format for every call, which on three dates per box cost more than storing the box.
    RowValues& dateTime(const QDateTime& value) {
        if (!value.isValid())
            return null();
        int year = 0, month = 0, day = 0;
        value.date().getDate(&year, &month, &day);
        const QTime time = value.time();
        DemoValue& v = next();
        v.kind = DemoValue::Kind::Text;
        // Fourteen digits and five separators make 19 characters. A slot that already held a date
        // keeps its size, and the digits simply overwrite the old ones.
        v.data.resize(19);
        // data() detaches when the bytes are still shared, so a copy kept by a writer does not
        // change with this row.
        char* out = v.data.data();
        putDigits(out, year, 4);
        *out++ = '-';
        putDigits(out, month, 2);
        *out++ = '-';
        putDigits(out, day, 2);
        *out++ = ' ';
        putDigits(out, time.hour(), 2);
        *out++ = ':';
        putDigits(out, time.minute(), 2);
        *out++ = ':';
        putDigits(out, time.second(), 2);
        return *this;
    }
    RowValues& dateTime(const std::optional<QDateTime>& value) { return value ? dateTime(*value) : null(); }

    const std::vector<DemoValue>& values() const { return m_values; }

private:
    // Hands out the slot of the next column, growing the vector only where an earlier row has not
    // already done so. Growth can move the values, so a caller must finish with one reference
    // before asking for another.
    DemoValue& next() {
        if (m_next == m_values.size())
            m_values.emplace_back();
        return m_values[m_next++];
    }

    std::vector<DemoValue>& m_values;
    // Index of the column to fill next. values() returns the whole vector whatever this has
    // reached, so a chain shorter than the previous row's would leave old values at the end.
    size_t m_next = 0;
};

} // namespace

// The index is not checked: table must be one of the DemoTable enumerators.
QString demoTableName(DemoTable table) {
    return QString::fromLatin1(kTables[table].table);
}

QStringList demoTableColumns(DemoTable table) {
    return QString::fromLatin1(kTables[table].columns).split(QLatin1Char(','));
}

void DemoTableSink::add(const Empresa& row) {
    write(EmpresaTable, RowValues(m_rows[EmpresaTable])
                            .integer(row.codigoEmpresa)
                            .text(row.razaoSocial)
                            .text(row.cnpj)
                            .bytes(row.logotipo)
                            .values());
}

void DemoTableSink::add(const Produto& row) {
    write(ProdutoTable, RowValues(m_rows[ProdutoTable])
                            .integer(row.sequencialProduto)
                            .integer(row.codigoProduto)
                            .text(row.descricao)
                            .text(row.codigoAnvisa)
                            .values());
}

void DemoTableSink::add(const Fornecedor& row) {
    write(FornecedorTable, RowValues(m_rows[FornecedorTable])
                               .integer(row.idEntidade)
                               .text(row.razaoSocial)
                               .text(row.cnpj)
                               .integer(row.sif)
                               .values());
}

void DemoTableSink::add(const RecepcaoProduto& row) {
    write(RecepcaoTable, RowValues(m_rows[RecepcaoTable])
                             .integer(row.idRecepcaoProduto)
                             .integer(row.codigoEmpresa)
                             .integer(row.idEntidade)
                             .dateTime(row.dataRecepcao)
                             .text(row.tipoCertificado)
                             .text(row.certificadoSanitario)
                             .integer(row.utilizaRastreabilidadeAbate)
                             .values());
}

void DemoTableSink::add(const ItemRecepcaoProduto& row) {
    write(ItemTable, RowValues(m_rows[ItemTable])
                         .integer(row.idItemRecepcaoProduto)
                         .integer(row.idRecepcaoProduto)
                         .integer(row.sequencialProduto)
                         .real(row.quantidade)
                         .real(row.peso)
                         .values());
}

void DemoTableSink::add(const RecepcaoItemRastreado& row) {
    write(RastreadoTable, RowValues(m_rows[RastreadoTable])
                              .integer(row.idRecepcaoItemRastreado)
                              .integer(row.idItemRecepcaoProduto)
                              .integer(row.sif)
                              .text(row.tipo)
                              .text(row.documento)
                              .dateTime(row.dataAbate)
                              .text(row.lote)
                              .integer(row.ignorarRecepcao)
                              .values());
}

// Fourteen calls for the fourteen columns of the lot table. Many neighbours share a type, so two
// swapped calls would still compile and put values under the wrong column.
void DemoTableSink::add(const LoteEntrada& row) {
    write(LoteTable, RowValues(m_rows[LoteTable])
                         .integer(row.idLoteEntrada)
                         .integer(row.numeroCaixa)
                         .integer(row.sequencialProduto)
                         .integer(row.codigoEmpresa)
                         .real(row.peso)
                         .integer(row.idItemRecepcaoProduto)
                         .integer(row.idRastreioOrigem)
                         .integer(row.idItemLoteDevolucao)
                         .integer(row.idRequisicaoProdutoItem)
                         .dateTime(row.dataEtiqueta)
                         .dateTime(row.dataImpressa)
                         .dateTime(row.dataMovimentacaoSaida)
                         .integer(row.expedido)
                         .integer(row.cancelado)
                         .values());
}

} // namespace hostdb
