// One tick of the on-screen lighting preview per mode, reported as the share of the 50 ms timer
// period it takes (counter share_of_50ms_frame; the aim is below 0.05).
#include <chrono>

#include <benchmark/benchmark.h>

#include "model/LightingPreview.h"

namespace rx::model {
namespace {

constexpr double kFrameSeconds = 0.050;  // the preview timer's period

void BM_PreviewTick(benchmark::State& state) {
    LightingState lighting;
    lighting.mode = static_cast<int>(state.range(0));
    lighting.direction = 255;
    lighting.multicolour = state.range(1) != 0;
    lighting.colour = RgbColour(255, 128, 64);
    LightingPreview preview;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        benchmark::DoNotOptimize(preview.Tick(lighting));
        benchmark::DoNotOptimize(preview.Frames());
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["share_of_50ms_frame"] =
        seconds / static_cast<double>(state.iterations()) / kFrameSeconds;
}

void EveryMode(benchmark::internal::Benchmark* bench) {
    bench->ArgNames({"mode", "multicolour"});
    for (int mode = 1; mode <= 20; ++mode) {
        for (int multicolour : {0, 1}) {
            bench->Args({mode, multicolour});
        }
    }
}
BENCHMARK(BM_PreviewTick)->Apply(EveryMode);

}  // namespace
}  // namespace rx::model

BENCHMARK_MAIN();
