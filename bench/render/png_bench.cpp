// Encoding one overlay as PNG, at the default canvas and at twice its size in each direction
// (fonts and seal scaled alike), on several titles. The "bytes" counter is the file size.
// One title from composition to PNG as a run without a clip writes it ("第01集", the default
// form): through a fresh canvas, and from the element layers without one.
#include "render/compose.h"
#include "settings/compose_from_form.h"
#include "render/png_writer.h"

#include "support/scaled_form.h"

#include <benchmark/benchmark.h>

namespace {

lt::Overlay overlay_at(int scale, bool horizontal) {
    lt::FormValues form = lt::bench::scaled_default_form(scale);
    if (horizontal) form.set_text("var_main_layout", QStringLiteral("横排"));
    return lt::_compose_overlay(form, horizontal ? QStringLiteral("山河故人 一别经年") : QStringLiteral("长安十二时辰"),
                                QStringLiteral("大唐风云录"));
}

// args: scale (1: 1080 x 1920, 2: 2160 x 3840), horizontal layout (0 or 1).
void BM_EncodePng(benchmark::State& state) {
    const lt::Overlay overlay = overlay_at(static_cast<int>(state.range(0)), state.range(1) != 0);
    qsizetype bytes = 0;
    for (auto _ : state) bytes = lt::encode_png(overlay.image).size();
    state.counters["bytes"] = static_cast<double>(bytes);
}

// A canvas without any ink: the least the encoder can be asked to do.
void BM_EncodeTransparentPng(benchmark::State& state) {
    const lt::Image empty(1080, 1920);
    qsizetype bytes = 0;
    for (auto _ : state) bytes = lt::encode_png(empty).size();
    state.counters["bytes"] = static_cast<double>(bytes);
}

// arg: 0 through a fresh canvas (the window's and a clip's way), 1 from the element layers.
void BM_ComposeAndEncodeTitle(benchmark::State& state) {
    const lt::ComposeParams p = lt::compose_params_from_form(lt::bench::scaled_default_form(1));
    const QString title = QStringLiteral("第01集");
    const bool layers = state.range(0) != 0;
    lt::_compose_overlay(p, title, {});  // fonts and glyphs read once, as after a run's first title
    qsizetype bytes = 0;
    for (auto _ : state) {
        if (layers) {
            const lt::Overlay o = lt::_compose_overlay(p, title, {}, lt::Overlay{}, lt::OverlayPixels::Layers);
            bytes = lt::encode_png(p.w, p.h, o.layers).size();
        } else {
            const lt::Overlay o = lt::_compose_overlay(p, title, {});
            bytes = lt::encode_png(o.image, {o.main_reach, o.bottom_reach}).size();
        }
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}

}  // namespace

// Single encodings repeated, so the reported median is the median of individual calls.
BENCHMARK(BM_EncodePng)->Args({1, 0})->Args({1, 1})->Args({2, 0})->Unit(benchmark::kMillisecond)
    ->Iterations(5)->Repetitions(15)->ReportAggregatesOnly(true);
BENCHMARK(BM_ComposeAndEncodeTitle)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(15)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_EncodeTransparentPng)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(15)
    ->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
