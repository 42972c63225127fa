// The "生成PNG" run at scale: titles per second at the default settings, and what numbered
// copies add. The copies are written from one encoded image, so their cost should be close to
// BM_WriteOnePngBytes times the number of copies.

#include "common/app_context.h"
#include "render/compose.h"
#include "settings/compose_from_form.h"
#include "render/png_writer.h"
#include "settings/form_actions.h"
#include "settings/form_init.h"
#include "titles/batch_file_writer.h"
#include "titles/batch_run.h"
#include "titles/title_list.h"

#include "support/batch_titles.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// args: number of titles, copies per title.
void BM_GeneratePngs(benchmark::State& state) {
    const int titles = static_cast<int>(state.range(0));
    const int copies = static_cast<int>(state.range(1));
    QTemporaryDir work;
    const QStringList paths = lt::bench::make_titles(work.filePath("titles"), titles);

    lt::bench::ThrowingUi ui;
    lt::AppContext ctx;
    ctx.ui = &ui;
    lt::bench::list_titles_for_run(ctx, work.filePath("titles"), work.filePath("out"), paths);
    ctx.form.set_text(QStringLiteral("var_variant"), QString::number(copies));
    lt::TitleListActions title_list(ctx);
    lt::FormActions form_actions(ctx);
    lt::BatchRun run(ctx, title_list, form_actions);

    for (auto _ : state) {
        const lt::BatchResult r = run.generate_pngs();
        if (r.outcome != lt::BatchOutcome::Completed) state.SkipWithError("the run did not complete");
    }
    state.counters["titles/s"] = benchmark::Counter(titles, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["files/s"] =
        benchmark::Counter(titles * (copies == 0 ? 1 : copies), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_GeneratePngs)
    ->Args({200, 0})
    ->Args({50, 0})
    ->Args({50, 20})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

// Writing one default overlay's PNG bytes under a final name: the cost of one copy.
void BM_WriteOnePngBytes(benchmark::State& state) {
    QTemporaryDir work;
    const lt::Overlay overlay = lt::_compose_overlay(lt::default_form_values(), QStringLiteral("第001集"), QStringLiteral("旧梦重温"));
    const QByteArray png = lt::encode_png(overlay.image);
    int i = 0;
    for (auto _ : state) lt::write_file_replacing(work.filePath(QStringLiteral("copy_%1.png").arg(i++ % 100)), png);
    state.counters["bytes"] = static_cast<double>(png.size());
}
BENCHMARK(BM_WriteOnePngBytes)->Unit(benchmark::kMicrosecond);

// One title's share of the work on one thread: compose and encode.
void BM_ComposeAndEncodeOneTitle(benchmark::State& state) {
    const lt::ComposeParams params = lt::compose_params_from_form(lt::default_form_values());
    for (auto _ : state) {
        const lt::Overlay overlay = lt::_compose_overlay(params, QStringLiteral("第001集"), QStringLiteral("旧梦重温"));
        benchmark::DoNotOptimize(lt::encode_png(overlay.image));
    }
}
BENCHMARK(BM_ComposeAndEncodeOneTitle)->Unit(benchmark::kMillisecond);

// The two halves of that share, to see where a title's time goes.
void BM_ComposeOneTitle(benchmark::State& state) {
    const lt::ComposeParams params = lt::compose_params_from_form(lt::default_form_values());
    for (auto _ : state)
        benchmark::DoNotOptimize(lt::_compose_overlay(params, QStringLiteral("第001集"), QStringLiteral("旧梦重温")));
}
BENCHMARK(BM_ComposeOneTitle)->Unit(benchmark::kMillisecond);

void BM_EncodeOneTitle(benchmark::State& state) {
    const lt::Overlay overlay = lt::_compose_overlay(lt::default_form_values(), QStringLiteral("第001集"), QStringLiteral("旧梦重温"));
    for (auto _ : state) benchmark::DoNotOptimize(lt::encode_png(overlay.image));
}
BENCHMARK(BM_EncodeOneTitle)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
