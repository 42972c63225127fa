// Speed of _compose_overlay at the default form (a six-character vertical title, a subtitle, both
// tags, the seal, both shadows) at 1080x1920 and 2160x3840: cold (caches emptied, a new title each
// time) and warm (the same title again at another position, as during a drag), with the
// straightforward full-canvas composition for comparison. Memory over 1,000 compositions is
// reported as counters of the Memory benchmark. A mixed title (Chinese, a symbol the Kai face
// lacks, a colour emoji) cold and warm beside them, and a title of 3,000 distinct characters at
// 600 pixels, horizontal and vertical, with its resident memory.
#include "reference_compose.h"
#include "render/compose.h"
#include "settings/compose_from_form.h"
#include "render/font.h"
#include "settings/form_init.h"
#include "support/scaled_form.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <unistd.h>

namespace {

const char* const TITLES[] = {"长安十二时辰", "春风十里不如", "江南烟雨小桥", "落花时节又逢", "一别经年回首",
                              "山河故人依旧", "月下独酌清风", "大漠孤烟直上"};
constexpr int TITLE_COUNT = sizeof(TITLES) / sizeof(TITLES[0]);

lt::ComposeParams params_for(int scale) {
    return lt::compose_params_from_form(lt::bench::scaled_default_form(scale));
}

const QString SUBTITLE = QStringLiteral("大唐风云录");

void BM_ComposeCold(benchmark::State& state) {
    const lt::ComposeParams p = params_for(static_cast<int>(state.range(0)));
    lt::find_system_cjk_font();  // the installed-font lookup is asked once per process
    int i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        lt::clear_font_caches();
        const QString title = QString::fromUtf8(TITLES[i++ % TITLE_COUNT]);
        state.ResumeTiming();
        benchmark::DoNotOptimize(lt::_compose_overlay(p, title, SUBTITLE));
    }
}

void BM_ComposeWarm(benchmark::State& state) {
    lt::ComposeParams p = params_for(static_cast<int>(state.range(0)));
    const QString title = QString::fromUtf8(TITLES[0]);
    lt::_compose_overlay(p, title, SUBTITLE);
    const int x0 = p.main_center_x;
    int i = 0;
    for (auto _ : state) {
        p.main_center_x = x0 + (i++ % 40) - 20;
        benchmark::DoNotOptimize(lt::_compose_overlay(p, title, SUBTITLE));
    }
}

void BM_ComposeFullCanvasReference(benchmark::State& state) {
    lt::ComposeParams p = params_for(static_cast<int>(state.range(0)));
    const QString title = QString::fromUtf8(TITLES[0]);
    lt::reference::compose_full_canvas(p, title, SUBTITLE);
    for (auto _ : state) benchmark::DoNotOptimize(lt::reference::compose_full_canvas(p, title, SUBTITLE));
}

const QString MIXED = QStringLiteral("第1集♥爆笑✨");

void BM_ComposeMixedCold(benchmark::State& state) {
    const lt::ComposeParams p = params_for(1);
    lt::find_system_cjk_font();
    lt::_compose_overlay(p, MIXED, SUBTITLE);  // the installed-face list is asked once per process
    for (auto _ : state) {
        state.PauseTiming();
        lt::clear_font_caches();
        state.ResumeTiming();
        benchmark::DoNotOptimize(lt::_compose_overlay(p, MIXED, SUBTITLE));
    }
}

void BM_ComposeMixedWarm(benchmark::State& state) {
    lt::ComposeParams p = params_for(1);
    lt::_compose_overlay(p, MIXED, SUBTITLE);
    const int x0 = p.main_center_x;
    int i = 0;
    for (auto _ : state) {
        p.main_center_x = x0 + (i++ % 40) - 20;
        benchmark::DoNotOptimize(lt::_compose_overlay(p, MIXED, SUBTITLE));
    }
}

double resident_mib();

// 3,000 distinct CJK characters (from U+4E00) at 600 pixels; range(0) 1 for horizontal.
void BM_LongTitle600(benchmark::State& state) {
    lt::FormValues form = lt::default_form_values();
    form.set_text("var_main_size", "600");
    if (state.range(0) == 1) form.set_text("var_main_layout", QStringLiteral("横排"));
    const lt::ComposeParams p = lt::compose_params_from_form(form);
    QString title;
    for (char32_t c = 0x4E00; c < 0x4E00 + 3000; ++c) title += QString::fromUcs4(&c, 1);
    for (auto _ : state) {
        state.PauseTiming();
        lt::clear_font_caches();
        state.ResumeTiming();
        benchmark::DoNotOptimize(lt::_compose_overlay(p, title, SUBTITLE));
    }
    state.counters["rss_MiB"] = resident_mib();
}

double resident_mib() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// 1,000 compositions of changing titles and positions; resident memory after the first 100 and
// after all of them.
void BM_Memory1000(benchmark::State& state) {
    lt::ComposeParams p = params_for(1);
    double after_100 = 0, after_1000 = 0;
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            p.main_center_x = 300 + i % 500;
            const QString title = QString::fromUtf8(TITLES[i % TITLE_COUNT]) + QString::number(i);
            benchmark::DoNotOptimize(lt::_compose_overlay(p, title, SUBTITLE));
            if (i == 99) after_100 = resident_mib();
        }
        after_1000 = resident_mib();
    }
    state.counters["rss_after_100_MiB"] = after_100;
    state.counters["rss_after_1000_MiB"] = after_1000;
}

}  // namespace

// Single calls repeated, so the reported median is the median of individual compositions.
BENCHMARK(BM_ComposeCold)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(60)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_ComposeWarm)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(200)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_ComposeFullCanvasReference)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(1)
    ->Repetitions(20)->ReportAggregatesOnly(true);
BENCHMARK(BM_ComposeMixedCold)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(30)->ReportAggregatesOnly(true);
BENCHMARK(BM_ComposeMixedWarm)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(100)->ReportAggregatesOnly(true);
BENCHMARK(BM_LongTitle600)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_Memory1000)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
