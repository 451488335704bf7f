/*
 * Checks accounting entries and keeps the problems it finds in the session until they are recorded
 * or cleared. The checking procedure adds one row per problem to a pending list and then raises an
 * error. The recording procedure inserts those rows into the table and empties the list, while the
 * clearing one empties it without writing. An entry passes only if the session's current company
 * was set beforehand.
 */
#include "hostdb/PkgInconsistenciaContabil.h"

#include "hostdb/PkgOrvex.h"

#include "db/embedded/ServerRoutines.h"

#include <QDateTime>
#include <QLocale>

#include <cmath>

namespace hostdb {

namespace {

using db::embedded::ServerSession;

// Inconsistencies found by the accounting routine wait in the session until they are recorded.
const QString kPendentes = QStringLiteral("ORVEX_FIS.PKG_INCONSISTENCIA_CONTABIL.PENDENTES");
// The last key given out. Neither recording nor clearing resets it, so keys go on rising within a
// session and a later row does not repeat the key of one already recorded.
const QString kUltimaChave = QStringLiteral("ORVEX_FIS.PKG_INCONSISTENCIA_CONTABIL.CHAVE");

QString valor(const QVariant& v) {
    return v.isNull() ? QStringLiteral("nulo")
                      : QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v.toDouble(), 'f', 2);
}

QVariant contabilizaLancamento(ServerSession& session, const QVariantList& args) {
    const QString especie = args.value(0).toString().trimmed();
    const QString documento = args.value(1).toString().trimmed();
    const QVariant debito = args.value(2);
    const QVariant credito = args.value(3);

    // Problems are gathered rather than raised one at a time, so a single call reports them
    // together. If only the species is blank and the amounts are 100 and 90, two rows become
    // pending and the final message counts 2.
    QStringList erros;
    if (especie.isEmpty())
        erros << QStringLiteral("Espécie do documento não informada.");
    if (documento.isEmpty())
        erros << QStringLiteral("Documento do lançamento não informado.");
    // A missing argument is null and text that is no number reads as 0, so both are refused here.
    // The balance is compared only when both amounts are positive, and differences below half a
    // cent pass: 100.00 against 100.004 does, 100.00 against 100.01 does not.
    if (debito.isNull() || credito.isNull() || debito.toDouble() <= 0 || credito.toDouble() <= 0)
        erros << QStringLiteral("Valores de débito e crédito devem ser maiores que zero.");
    else if (std::abs(debito.toDouble() - credito.toDouble()) >= 0.005)
        erros << QStringLiteral("Lançamento desbalanceado: débito %1 e crédito %2.").arg(valor(debito), valor(credito));
    if (empresaAtual(session).isNull())
        erros << QStringLiteral("Empresa corrente não definida na sessão.");
    if (erros.isEmpty())
        return {};

    QVariantList pendentes = session.value(kPendentes).toList();
    // A session without a counter reads as 0, so its first key is 1.
    qlonglong chave = session.value(kUltimaChave).toLongLong();
    const QDateTime hoje(QDate::currentDate(), QTime(0, 0));
    for (const QString& erro : erros) {
        QVariantMap row;
        row.insert(QStringLiteral("CODIGO_EMPRESA"), empresaAtual(session));
        row.insert(QStringLiteral("DATA"), hoje);
        row.insert(QStringLiteral("CHAVE"), ++chave);
        row.insert(QStringLiteral("ESPECIE"), especie);
        row.insert(QStringLiteral("DOCUMENTO"), documento);
        row.insert(QStringLiteral("DESCRICAO_ERRO"), erro);
        pendentes.append(row);
    }
    // Both values must be stored before the error is raised, because raising leaves the function
    // and the recording procedure would find nothing new.
    session.setValue(kPendentes, pendentes);
    session.setValue(kUltimaChave, chave);
    db::embedded::raiseApplicationError(
        20400, QStringLiteral("CTB_ONLINE: lançamento %1 %2 não contabilizado, %3 inconsistência(s) encontrada(s).")
                   .arg(especie, documento)
                   .arg(erros.size()));
}

QVariant gravaInconsistencia(ServerSession& session, const QVariantList&) {
    const QVariantList pendentes = session.value(kPendentes).toList();
    // If an insert throws, the line that empties the list is not reached and the rows stay
    // pending.
    for (const QVariant& pendente : pendentes) {
        const QVariantMap row = pendente.toMap();
        session.execute(
            QStringLiteral("INSERT INTO orvex_fis.inconsistencia_contabilizacao"
                           " (codigo_empresa, data, chave, especie, documento, descricao_erro)"
                           " VALUES (:codigo_empresa, :data, :chave, :especie, :documento, :descricao_erro)"),
            {row.value(QStringLiteral("CODIGO_EMPRESA")), row.value(QStringLiteral("DATA")),
             row.value(QStringLiteral("CHAVE")), row.value(QStringLiteral("ESPECIE")),
             row.value(QStringLiteral("DOCUMENTO")), row.value(QStringLiteral("DESCRICAO_ERRO"))});
    }
    // Recorded inconsistencies are no longer pending, so recording twice does not list them twice.
    session.setValue(kPendentes, QVariant());
    return {};
}

} // namespace

void registerPkgInconsistenciaContabil() {
    db::embedded::registerProcedure(QStringLiteral("ORVEX_FIS.PKG_CONTABILIZACAO.CONTABILIZA_LANCAMENTO"),
                                    contabilizaLancamento);
    db::embedded::registerProcedure(QStringLiteral("ORVEX_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA"),
                                    gravaInconsistencia);
    db::embedded::registerProcedure(QStringLiteral("ORVEX_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA"),
                                    [](ServerSession& session, const QVariantList&) {
                                        session.setValue(kPendentes, QVariant());
                                        return QVariant();
                                    });
}

} // namespace hostdb
