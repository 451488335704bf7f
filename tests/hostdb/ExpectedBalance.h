#pragma once
// The stock balance per traced receiving item, computed in plain C++ from the generated rows by the
// rules the report states: which boxes count, what counts as received, shipped and produced.

#include "DemoRowsCollector.h"

#include <QDate>
#include <QSet>
#include <QString>
#include <QVariant>

#include <optional>
#include <vector>

namespace hostdb::test {

struct BalanceFilter {
    int empresa = 1;
    QDate dataInicial;
    QDate dataFinal;
    QDate dataBase;
    std::optional<QSet<qint64>> produtos;
    std::optional<QSet<qint64>> sifs;
    std::optional<QString> tipoDoc;
    std::optional<QString> numeroDoc;
};

struct BalanceRow {
    qint64 codigoProduto = 0;
    QString descricao;
    std::optional<qint64> sif;
    qint64 idRecepcaoProduto = 0;
    qint64 idRecepcaoItemRastreado = 0;
    QString tipoCertificado;
    QString certificadoSanitario;
    QDateTime dataProducao;
    double recebido = 0;
    double expedido = 0;
    double produzido = 0;
    QString codigoAnvisa;
    QString lote;
    double aproduzir() const { return recebido - produzido - expedido; }
};

// Rows in the report's order (product code, description, SIF with empty SIFs last, receiving,
// certificate type and number, production date).
std::vector<BalanceRow> expectedBalance(const DemoRowsCollector& rows, const BalanceFilter& filter);

} // namespace hostdb::test
