/*
 * Gives the balance report's rows straight from SQLite, with no layer between. A caller opens the
 * database with openBalanceDatabase, which attaches the schemas the statement names, and passes
 * the handle to prepareBalance, which returns the statement ready to step. The caller then owns
 * both and must finalize the statement before it closes the handle.
 */
#include "HandWrittenBalance.h"

#include <stdexcept>

namespace baseline {

// caixa lists the received boxes and item sums their weights, grouped by all its columns but the
// sums at positions 9 and 10. saldo adds, per traced item, the weight produced from it up to the
// base date and the weight shipped against a requisition. TOTAL gives 0 where SUM would give NULL,
// so the last column stays a number: 100 received, 60 produced and 15 shipped leave 25. The outer
// select reads produzido twice, and MATERIALIZED has saldo worked out once for both.
const char* const handWrittenBalanceSql = R"SQL(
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
   WHERE r.codigo_empresa = ?1 AND r.data_recepcao BETWEEN ?2 AND ?3
     AND r.utiliza_rastreabilidade_abate = 1 AND l.cancelado = 0 AND COALESCE(ri.ignorar_recepcao, 0) = 0
), item AS (
  SELECT codigo_produto, descricao, sif, id_recepcao_produto, id_recepcao_item_rastreado,
         COALESCE(ri_tipo, r_tipo) AS tipo_certificado, COALESCE(ri_doc, r_cert) AS certificado_sanitario,
         data_producao, TOTAL(peso) AS recebido,
         TOTAL(CASE WHEN expedido = 1 AND id_requisicao_produto_item IS NULL AND data_movimentacao_saida <= ?4
                    THEN peso END) AS expedido,
         codigo_anvisa, lote
    FROM caixa
   GROUP BY 1, 2, 3, 4, 5, 6, 7, 8, 11, 12
), saldo AS MATERIALIZED (
  SELECT i.*,
         (SELECT TOTAL(CASE WHEN ll.id_item_recepcao_produto IS NULL AND ll.id_item_lote_devolucao IS NULL
                             AND ll.data_etiqueta <= ?4 THEN ll.peso END)
               + TOTAL(CASE WHEN ll.expedido = 1 AND ll.id_requisicao_produto_item IS NOT NULL THEN ll.peso END)
            FROM orvex_pcp.lote_entrada ll
           WHERE ll.id_rastreio_origem = i.id_recepcao_item_rastreado) AS produzido
    FROM item i
)
SELECT i.codigo_produto, i.descricao, i.sif, i.id_recepcao_produto, i.id_recepcao_item_rastreado,
       i.tipo_certificado, i.certificado_sanitario, i.data_producao, i.recebido, i.expedido, i.recebido AS peso,
       i.produzido, i.codigo_anvisa, i.lote, i.recebido - i.produzido - i.expedido AS aproduzir
  FROM saldo i
 ORDER BY i.codigo_produto, i.descricao, i.sif NULLS LAST, i.id_recepcao_produto, i.tipo_certificado,
          i.certificado_sanitario, i.data_producao
)SQL";

sqlite3* openBalanceDatabase(const QString& path, int sorterHelperThreads) {
    sqlite3* handle = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &handle, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite usually hands out a handle even when opening fails, and it must be closed too;
        // closing a null one does nothing.
        sqlite3_close(handle);
        throw std::runtime_error("cannot open the database file " + path.toStdString());
    }
    // Holds for this connection only. SQLite lowers a number above its built-in maximum without an
    // error.
    sqlite3_limit(handle, SQLITE_LIMIT_WORKER_THREADS, sorterHelperThreads);
    // Each schema is a file of its own beside the main one, named by adding the schema:
    // "demo.orvexdb" has "demo.orvexdb.orvex_ven", attached as orvex_ven. The statement's table
    // names depend on these aliases.
    for (const char* schema : {"orvex_fis", "orvex_ven", "orvex_pcp", "orvex_mat"}) {
        const QByteArray attach =
            QStringLiteral("ATTACH DATABASE '%1.%2' AS %2").arg(path, QLatin1String(schema)).toUtf8();
        if (sqlite3_exec(handle, attach.constData(), nullptr, nullptr, nullptr) != SQLITE_OK) {
            // Copied before the close, since the message belongs to the handle.
            const std::string reason = sqlite3_errmsg(handle);
            sqlite3_close(handle);
            throw std::runtime_error(reason);
        }
    }
    return handle;
}

// On failure the handle stays open and remains the caller's to close.
sqlite3_stmt* prepareBalance(sqlite3* handle, int company, const QDate& first, const QDate& last, const QDate& base) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(handle, handWrittenBalanceSql, -1, &statement, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(handle));
    const auto bindDate = [&](int slot, const QDate& day) {
        // A day is bound as the text of its midnight. Year, month and day have fixed widths, so
        // comparing the texts compares the dates. SQLITE_TRANSIENT makes SQLite copy the text,
        // which is gone when the lambda returns.
        const QByteArray text = day.toString(QStringLiteral("yyyy-MM-dd 00:00:00")).toUtf8();
        sqlite3_bind_text(statement, slot, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    };
    sqlite3_bind_int(statement, 1, company);
    bindDate(2, first);
    bindDate(3, last);
    bindDate(4, base);
    return statement;
}

} // namespace baseline
