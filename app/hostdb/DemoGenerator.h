#pragma once
// Fills a meat plant's year (or a few months) of receivings, traced items and boxes, deterministically
// from a seed and the day taken as today. Rows go to a sink, so a database writer and a test that
// recomputes figures from the same rows see exactly the same data.

#include "hostdb/DemoCatalog.h"
#include "hostdb/DemoRows.h"

#include <QDate>

#include <cstdint>

namespace hostdb {

struct DemoOptions {
    std::uint64_t seed = 207;
    // Rows of orvex_pcp.lote_entrada to produce: boxes received plus lots labelled from traced items.
    qint64 boxCount = 20000;
    // Receivings are spread over the 90 days before this day.
    QDate today = QDate::currentDate();
};

struct DemoCounts {
    qint64 empresas = 0;
    qint64 produtos = 0;
    qint64 fornecedores = 0;
    qint64 recepcoes = 0;
    qint64 itens = 0;
    qint64 rastreados = 0;
    qint64 lotes = 0;
};

DemoCounts generateDemoData(const DemoOptions& options, DemoSink& sink);

} // namespace hostdb
