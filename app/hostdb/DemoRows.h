#pragma once
// The rows the demo generator produces, one struct per table of the host's database. Optional
// members are the nullable columns; an empty text is stored as null, as the host's server does.
// Date-times are the plant's wall-clock values. They carry the UTC time spec only so that no
// time-zone rule shifts them (or costs time on a million rows): the server stores the wall clock.

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

namespace hostdb {

inline QDateTime wallClock(const QDate& day, const QTime& time = QTime(0, 0)) {
    return QDateTime(day, time, Qt::UTC);
}

struct Empresa {
    int codigoEmpresa = 0;
    QString razaoSocial;
    QString cnpj;
    QByteArray logotipo; // a Windows bitmap; empty when the company has no logo
};

struct Produto {
    qint64 sequencialProduto = 0;
    qint64 codigoProduto = 0;
    QString descricao;
    QString codigoAnvisa;
};

struct Fornecedor {
    qint64 idEntidade = 0;
    QString razaoSocial;
    QString cnpj;
    std::optional<qint64> sif;
};

struct RecepcaoProduto {
    qint64 idRecepcaoProduto = 0;
    int codigoEmpresa = 0;
    qint64 idEntidade = 0; // not always a supplier: transfers come from entities without a supplier row
    QDateTime dataRecepcao;
    QString tipoCertificado;
    QString certificadoSanitario;
    int utilizaRastreabilidadeAbate = 1;
};

struct ItemRecepcaoProduto {
    qint64 idItemRecepcaoProduto = 0;
    qint64 idRecepcaoProduto = 0;
    qint64 sequencialProduto = 0;
    double quantidade = 0;
    double peso = 0;
};

struct RecepcaoItemRastreado {
    qint64 idRecepcaoItemRastreado = 0;
    qint64 idItemRecepcaoProduto = 0;
    std::optional<qint64> sif;
    QString tipo;
    QString documento;
    std::optional<QDateTime> dataAbate;
    QString lote;
    std::optional<int> ignorarRecepcao;
};

// A box (or, without a receiving item, a lot labelled in production from a traced item).
struct LoteEntrada {
    qint64 idLoteEntrada = 0;
    qint64 numeroCaixa = 0;
    qint64 sequencialProduto = 0;
    int codigoEmpresa = 0;
    double peso = 0;
    std::optional<qint64> idItemRecepcaoProduto;
    std::optional<qint64> idRastreioOrigem;
    std::optional<qint64> idItemLoteDevolucao;
    std::optional<qint64> idRequisicaoProdutoItem;
    QDateTime dataEtiqueta;
    QDateTime dataImpressa;
    std::optional<QDateTime> dataMovimentacaoSaida;
    int expedido = 0;
    int cancelado = 0;
};

// Receives the generated rows in an order that respects every reference: companies, products and
// suppliers first, then each receiving before its items, each item before its traced items, and
// each traced item before the lots that name it.
class DemoSink {
public:
    virtual ~DemoSink() = default;
    virtual void add(const Empresa& row) = 0;
    virtual void add(const Produto& row) = 0;
    virtual void add(const Fornecedor& row) = 0;
    virtual void add(const RecepcaoProduto& row) = 0;
    virtual void add(const ItemRecepcaoProduto& row) = 0;
    virtual void add(const RecepcaoItemRastreado& row) = 0;
    virtual void add(const LoteEntrada& row) = 0;
};

} // namespace hostdb
