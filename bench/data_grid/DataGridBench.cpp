// The grid must open a large result at once: it takes rows only as far as the screen needs them.
// Baseline: reading every row through the query, which is what showing all rows up front would
// cost at the least.

#include "db/DataSource.h"
#include "db/Query.h"
#include "support/GeneratedRows.h"
#include "ui/DataGrid.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace {

constexpr int RowCount = 100000;

void GridOpensAndDrawsFirstScreen(benchmark::State& state) {
    support::GeneratedRows rows(RowCount);
    auto query = rows.query();
    db::DataSource source;
    source.setQuery(query.get());
    ui::DataGrid grid;
    grid.resize(600, 400);
    grid.setDataSource(&source);
    for (auto _ : state) {
        query->close();
        rows.resetCount();
        query->open();
        benchmark::DoNotOptimize(grid.grab());
    }
    state.counters["rows_fetched"] = rows.fetched();
}
BENCHMARK(GridOpensAndDrawsFirstScreen)->Unit(benchmark::kMillisecond);

void QueryReadsEveryRow(benchmark::State& state) {
    support::GeneratedRows rows(RowCount);
    auto query = rows.query();
    for (auto _ : state) {
        query->close();
        rows.resetCount();
        query->open();
        const db::Field name = query->field(1);
        while (!query->eof()) {
            benchmark::DoNotOptimize(name.displayText());
            query->next();
        }
    }
    state.counters["rows_fetched"] = rows.fetched();
}
BENCHMARK(QueryReadsEveryRow)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
