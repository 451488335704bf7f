// pg_balance_query_bench [--pg CONNINFO] [--scale BOXES] [--seed S] [--folder DIR] [--runs N] [--days D]
//
// The server is a superuser's key=value connection string, from --pg or else R207_BENCH_PG. Makes
// (or reuses) the demo database of BOXES boxes on it, as "orvexdb create" sets a plant database up,
// and the same data in a database file. Then runs, N times each, in turns: the balance report's
// statement as the report holds it through the query layer on our PostgreSQL driver (logged in as
// the demo supervisor under the module's role), the PostgreSQL statement we wrote by hand for the
// same rows through libpq, and the report's statement through the query layer on the embedded
// engine, on the file. Prints the best and median times, the ratios of the server run to the
// hand-written statement and to the embedded engine, and whether all three return the same rows.

#include "BenchDatabase.h"
#include "LayerBalance.h"
#include "ServerBenchDatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <libpq-fe.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace {

// The shape of the hand-written SQLite baseline, in PostgreSQL's words.
const char* const handWrittenSql = R"SQL(
WITH caixa AS (
  SELECT DISTINCT pr.codigo_produto, pr.descricao, COALESCE(ri.sif, f.sif) AS sif, r.id_recepcao_produto,
         r.tipo_certificado AS r_tipo, r.certificado_sanitario AS r_cert, ri.tipo AS ri_tipo, ri.documento AS ri_doc,
         COALESCE(ri.data_abate, l.data_impressa) AS data_producao, l.numero_caixa, l.peso, l.expedido,
         l.data_movimentacao_saida, ri.id_recepcao_item_rastreado, l.id_requisicao_produto_item,
         pr.codigo_anvisa, ri.lote
    FROM orvex_ven.recepcao_produto r
    JOIN orvex_ven.item_recepcao_produto irp ON irp.id_recepcao_produto = r.id_recepcao_produto
    JOIN orvex_pcp.lote_entrada l ON l.id_item_recepcao_produto = irp.id_item_recepcao_produto
    JOIN orvex_pcp.recepcao_item_rastreado ri ON ri.id_recepcao_item_rastreado = l.id_rastreio_origem
    JOIN orvex_ven.produto pr ON pr.sequencial_produto = l.sequencial_produto
    LEFT JOIN orvex_mat.fornecedor f ON f.id_entidade = r.id_entidade
   WHERE r.codigo_empresa = $1 AND r.data_recepcao BETWEEN $2 AND $3
     AND r.utiliza_rastreabilidade_abate = 1 AND l.cancelado = 0 AND COALESCE(ri.ignorar_recepcao, 0) = 0
), item AS (
  SELECT codigo_produto, descricao, sif, id_recepcao_produto, id_recepcao_item_rastreado,
         COALESCE(ri_tipo, r_tipo) AS tipo_certificado, COALESCE(ri_doc, r_cert) AS certificado_sanitario,
         data_producao, COALESCE(SUM(peso), 0) AS recebido,
         COALESCE(SUM(CASE WHEN expedido = 1 AND id_requisicao_produto_item IS NULL
                                AND data_movimentacao_saida <= $4 THEN peso END), 0) AS expedido,
         codigo_anvisa, lote
    FROM caixa
   GROUP BY 1, 2, 3, 4, 5, 6, 7, 8, 11, 12
)
SELECT i.codigo_produto, i.descricao, i.sif, i.id_recepcao_produto, i.id_recepcao_item_rastreado,
       i.tipo_certificado, i.certificado_sanitario, i.data_producao, i.recebido, i.expedido, i.recebido AS peso,
       p.produzido, i.codigo_anvisa, i.lote, i.recebido - p.produzido - i.expedido AS aproduzir
  FROM item i
  CROSS JOIN LATERAL (
    SELECT COALESCE(SUM(CASE WHEN ll.id_item_recepcao_produto IS NULL AND ll.id_item_lote_devolucao IS NULL
                              AND ll.data_etiqueta <= $4 THEN ll.peso END), 0)
         + COALESCE(SUM(CASE WHEN ll.expedido = 1 AND ll.id_requisicao_produto_item IS NOT NULL
                              THEN ll.peso END), 0) AS produzido
      FROM orvex_pcp.lote_entrada ll
     WHERE ll.id_rastreio_origem = i.id_recepcao_item_rastreado) p
 ORDER BY i.codigo_produto, i.descricao, i.sif NULLS LAST, i.id_recepcao_produto, i.tipo_certificado,
          i.certificado_sanitario, i.data_producao
)SQL";

using Connection = std::unique_ptr<PGconn, decltype(&PQfinish)>;
using Result = std::unique_ptr<PGresult, decltype(&PQclear)>;

// Every column of every row read as text, as libpq gives it.
bench::Rows runLibpq(PGconn* connection, const QDate& inicio, const QDate& fim, const QDate& base) {
    const QByteArray values[] = {"1", inicio.toString(Qt::ISODate).toUtf8(), fim.toString(Qt::ISODate).toUtf8(),
                                 base.toString(Qt::ISODate).toUtf8()};
    const char* params[] = {values[0].constData(), values[1].constData(), values[2].constData(), values[3].constData()};
    const Result result(PQexecParams(connection, handWrittenSql, 4, nullptr, params, nullptr, nullptr, 0), &PQclear);
    if (PQresultStatus(result.get()) != PGRES_TUPLES_OK)
        throw std::runtime_error(PQresultErrorMessage(result.get()));
    bench::Rows rows;
    QString text;
    for (int row = 0; row < PQntuples(result.get()); ++row) {
        for (int column = 0; column < PQnfields(result.get()); ++column)
            text = QString::fromUtf8(PQgetvalue(result.get(), row, column));
        const auto number = [&](int column) { return QByteArray(PQgetvalue(result.get(), row, column)).toDouble(); };
        rows[{QByteArray(PQgetvalue(result.get(), row, 4)).toLongLong(),
              QString::fromUtf8(PQgetvalue(result.get(), row, 7))}] = {number(8), number(9), number(11)};
    }
    return rows;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    const QStringList args = application.arguments();
    const int runs = std::max(1, bench::option(args, QStringLiteral("runs"), QStringLiteral("5")).toInt());
    const int days = bench::option(args, QStringLiteral("days"), QStringLiteral("30")).toInt();
    try {
        const bench::DemoPair pair = bench::demoPair(args);
        const Connection connection(PQconnectdb(pair.serverAsSuperuser.toUtf8().constData()), &PQfinish);
        if (PQstatus(connection.get()) != CONNECTION_OK)
            throw std::runtime_error(PQerrorMessage(connection.get()));

        const QString text = bench::readBalanceQuery(QStringLiteral(BALANCE_QUERY_SQL));
        const QDate fim = pair.madeOn;
        const QDate inicio = fim.addDays(-days);
        bench::Rows layerRows, handRows, embeddedRows;
        bench::Timing layer, hand, embedded;
        // Both logins stay for the whole run, as a workstation's session does.
        const QString fileAlias = QStringLiteral("BENCH_FILE");
        const std::unique_ptr<HostLogin> serverLogin =
            bench::supervisorLogin({pair.server, pair.ownerPassword, pair.rolePassword});
        const std::unique_ptr<HostLogin> fileLogin =
            bench::supervisorLogin({pair.file, pair.ownerPassword, pair.rolePassword}, fileAlias);
        QElapsedTimer timer;
        for (int run = 0; run < runs; ++run) {
            timer.start();
            layerRows = bench::runLayer(HostLogin::alias, text, inicio, fim, fim);
            layer.ms.push_back(double(timer.nsecsElapsed()) / 1e6);
            timer.start();
            handRows = runLibpq(connection.get(), inicio, fim, fim);
            hand.ms.push_back(double(timer.nsecsElapsed()) / 1e6);
            timer.start();
            embeddedRows = bench::runLayer(fileAlias, text, inicio, fim, fim);
            embedded.ms.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
        std::printf("period %s .. %s, company 1, %d runs each, in turns\n"
                    "  through the layer on our driver:         best %.1f ms, median %.1f ms, %zu rows\n"
                    "  hand-written through libpq:              best %.1f ms, median %.1f ms, %zu rows\n"
                    "  through the layer on the embedded engine: best %.1f ms, median %.1f ms, %zu rows\n"
                    "  ratio (best) to the hand-written statement: %.2fx (goal <= 1.1)\n"
                    "  ratio (best) to the embedded engine:        %.2fx (goal <= 1.0)\n",
                    qPrintable(inicio.toString(Qt::ISODate)), qPrintable(fim.toString(Qt::ISODate)), runs, layer.best(),
                    layer.median(), layerRows.size(), hand.best(), hand.median(), handRows.size(), embedded.best(),
                    embedded.median(), embeddedRows.size(), layer.best() / hand.best(), layer.best() / embedded.best());
        if (!bench::sameRows(layerRows, handRows) || !bench::sameRows(layerRows, embeddedRows)) {
            std::printf("the statements disagree\n");
            return 1;
        }
        std::printf("all three return the same rows\n");
    } catch (const std::exception& error) {
        std::fprintf(stderr, "pg_balance_query_bench: %s\n", error.what());
        return 1;
    }
    return 0;
}
