// The headless run gives a command line's values to the form's text boxes the way a user gives
// them; that must take time in proportion to the text, also for one line of 100,000 digits or
// thousands of lines. Baseline: the same text set on the same box directly, which lays it out once.
// Both run over doubling lengths, so a cost that grows faster than the text shows as a growing ratio.

#include "app/host/TypedInput.h"

#include <QApplication>
#include <QPlainTextEdit>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// As the R207 form's product and SIF boxes: narrow, a vertical scroll bar, numbers broken anywhere.
std::unique_ptr<QPlainTextEdit> numberBox() {
    auto box = std::make_unique<QPlainTextEdit>();
    box->setObjectName(QStringLiteral("MemoSIF"));
    box->resize(71, 58);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    box->setWordWrapMode(QTextOption::WrapAnywhere);
    box->show();
    return box;
}

QString oneLongLine(benchmark::State& state) {
    return QString(int(state.range(0)), QLatin1Char('7'));
}

QString manyLines(benchmark::State& state) {
    QStringList lines;
    for (int line = 0; line < state.range(0); ++line)
        lines << QString::number(1000 + line % 9000);
    return lines.join(QLatin1Char('\n'));
}

template <QString (*Text)(benchmark::State&)> void Typed(benchmark::State& state) {
    const auto box = numberBox();
    const QString text = Text(state);
    for (auto _ : state) {
        typed::replaceText(*box, text);
        benchmark::DoNotOptimize(box->document()->blockCount());
    }
    state.SetItemsProcessed(state.iterations() * text.size());
}

template <QString (*Text)(benchmark::State&)> void SetDirectly(benchmark::State& state) {
    const auto box = numberBox();
    const QString text = Text(state);
    for (auto _ : state) {
        box->setPlainText(text);
        benchmark::DoNotOptimize(box->document()->blockCount());
    }
    state.SetItemsProcessed(state.iterations() * text.size());
}

// Doubling lengths: one line of up to 100,000 digits, and up to 16,000 lines of four digits.
void longLines(benchmark::internal::Benchmark* run) {
    run->Arg(12500)->Arg(25000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond);
}
void lineCounts(benchmark::internal::Benchmark* run) {
    run->Arg(2000)->Arg(4000)->Arg(8000)->Arg(16000)->Unit(benchmark::kMillisecond);
}

BENCHMARK(Typed<oneLongLine>)->Name("OneLongLine/Typed")->Apply(longLines);
BENCHMARK(SetDirectly<oneLongLine>)->Name("OneLongLine/SetDirectly")->Apply(longLines);
BENCHMARK(Typed<manyLines>)->Name("ManyLines/Typed")->Apply(lineCounts);
BENCHMARK(SetDirectly<manyLines>)->Name("ManyLines/SetDirectly")->Apply(lineCounts);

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
