// The macro memory meter's computation for the largest macro list the page can hold (100 macros
// of 2000 actions with 249-character names), reported as the share of a 50 ms frame it takes
// (counter share_of_50ms_frame). The meter runs after every edit and every recorded key, so the
// page's own step comes with it: the current macro rebuilt from its 2000 rows.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "model/MacroBlock.h"
#include "model/MacroRecord.h"

using namespace rx::model;

namespace {

constexpr double kFrameSeconds = 0.050;

std::vector<MacroRecord> LargestList() {
    std::vector<MacroRecord> macros(kMaxMacros);
    for (std::size_t m = 0; m < macros.size(); ++m) {
        macros[m].SetId(static_cast<std::uint16_t>(m + 1));
        macros[m].SetCycles(1);
        macros[m].SetName(std::u16string(kMacroNameMaxChars, u'n'));
        for (std::size_t a = 0; a < kMacroMaxActions; ++a) {
            macros[m].AppendAction({10, 30, a % 2 ? KeyDirection::Release : KeyDirection::Press});
        }
    }
    return macros;
}

void Report(benchmark::State& state, std::chrono::steady_clock::time_point start) {
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["share_of_50ms_frame"] =
        seconds / static_cast<double>(state.iterations()) / kFrameSeconds;
}

void BM_MeasureMacroSpace(benchmark::State& state) {
    const std::vector<MacroRecord> macros = LargestList();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        benchmark::DoNotOptimize(MeasureMacroSpace(macros, 4096));
    }
    Report(state, start);
}
BENCHMARK(BM_MeasureMacroSpace);

void BM_MeterUpdateWithCurrentMacroRebuilt(benchmark::State& state) {
    std::vector<MacroRecord> macros = LargestList();
    const MacroRecord rows = macros[0];
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        MacroRecord rebuilt;
        rebuilt.SetId(rows.Id());
        rebuilt.SetCycles(rows.Cycles());
        rebuilt.SetName(rows.Name());
        for (std::size_t a = 0; a < rows.ActionCount(); ++a) {
            // The actions come from a macro that held them, so none is refused.
            static_cast<void>(rebuilt.AppendAction(rows.Action(a)));
        }
        macros[0] = rebuilt;
        benchmark::DoNotOptimize(MeasureMacroSpace(macros, 4096));
    }
    Report(state, start);
}
BENCHMARK(BM_MeterUpdateWithCurrentMacroRebuilt);

}  // namespace

BENCHMARK_MAIN();
