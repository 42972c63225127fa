// Reading settings files that grew by hand or by accident: many distinct keys, deep nesting.
// Time grows with the file's size alone.

#include "settings/cfg_fields.h"
#include "settings/cfg_json_reader.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

std::string distinct_keys(std::size_t bytes) {
    std::string s = "{\"main_size\": 200";
    // The size is tested before each append, so the text ends a little past the requested bytes:
    // by at most one pair plus the closing brace. It begins {"main_size": 200,"key0": 0,"key1": 1,
    // and the counter keeps every generated key distinct.
    for (std::size_t i = 0; s.size() < bytes; ++i) s += ",\"key" + std::to_string(i) + "\": " + std::to_string(i);
    return s + "}";
}

void BM_ReadDistinctKeys(benchmark::State& state) {
    const std::string text = distinct_keys(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(lt::read_cfg_object(text, [](std::string_view k) { return lt::cfg_field_keys().contains(k); }));
    // Counts the real text length rather than the requested one, so the overshoot from
    // distinct_keys does not skew the rate.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReadDistinctKeys)->Arg(1 << 20)->Arg(4 << 20)->Unit(benchmark::kMillisecond);

void BM_ReadDeepNesting(benchmark::State& state) {
    const auto depth = static_cast<std::size_t>(state.range(0));
    // Depth 3 gives {"txt_dir": [[[]]]}: the brackets balance at any depth, so the text stays
    // valid JSON.
    const std::string text = "{\"txt_dir\": " + std::string(depth, '[') + std::string(depth, ']') + "}";
    for (auto _ : state)
        benchmark::DoNotOptimize(lt::read_cfg_object(text, [](std::string_view k) { return lt::cfg_field_keys().contains(k); }));
}
BENCHMARK(BM_ReadDeepNesting)->Arg(100000)->Arg(2000000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
