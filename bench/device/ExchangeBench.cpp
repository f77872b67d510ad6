// Command exchange speed against the simulated keyboard, through the real binding and library.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

#include "device/Commands.h"
#include "device/KorvelBinding.h"
#include "korvel/korvel_sim.h"

namespace {

using rx::device::CommandExchange;
using Clock = std::chrono::steady_clock;

// Binds on the first call and gives both benchmarks the same exchange; a failure is remembered as
// well, not retried. Null means that the bind failed or found no keyboard, so callers must test
// for it.
CommandExchange* BoundExchange() {
    static CommandExchange* const exchange = [] {
        setenv("RX07B_DEVICE", "sim", 1);
        CommandExchange* bound = nullptr;
        int keyboards = 0;
        const int result = rx::device::BindDeviceService(RX_DIST_DIR, {}, {}, bound, keyboards);
        return result == 1 && keyboards > 0 ? bound : nullptr;
    }();
    return exchange;
}

// Puts just the middle sample in its sorted place, which is cheaper than a full sort but reorders
// the caller's vector. An even count gives the upper of the two middle values: with 4 samples it
// is index 2, the third smallest.
double MedianMicroseconds(std::vector<Clock::duration>& samples) {
    if (samples.empty()) {
        return 0;
    }
    auto middle = samples.begin() + static_cast<std::ptrdiff_t>(samples.size() / 2);
    std::nth_element(samples.begin(), middle, samples.end());
    return std::chrono::duration<double, std::micro>(*middle).count();
}

// One command report out, its reply back, no added latency.
void BM_ExchangeRoundTrip(benchmark::State& state) {
    CommandExchange* exchange = BoundExchange();
    if (exchange == nullptr || korvel_sim_reset() != 1) {
        state.SkipWithError("the simulated keyboard is not reachable");
        return;
    }
    // Built once outside the loop, so that the samples hold the exchange alone.
    const auto request = rx::device::BuildReport(3, 44, 0, {});
    std::array<std::uint8_t, rx::device::kReportSize> reply{};
    std::size_t received = 0;
    std::vector<Clock::duration> samples;
    for (auto _ : state) {
        const auto start = Clock::now();
        if (exchange->Exchange(request, reply, received) != rx::device::kResultOk) {
            state.SkipWithError("exchange failed");
            break;
        }
        samples.push_back(Clock::now() - start);
    }
    state.counters["median_us"] = MedianMicroseconds(samples);
}
// The thread may spend much of a round trip waiting, which CPU time would not show, so wall time
// is used.
BENCHMARK(BM_ExchangeRoundTrip)->UseRealTime();

// A 378-byte key matrix in seven reports, each reply delayed by 1 ms: 7 ms is the floor.
void BM_KeyMatrixReadAt1msLatency(benchmark::State& state) {
    CommandExchange* exchange = BoundExchange();
    if (exchange == nullptr || korvel_sim_reset() != 1 || korvel_sim_set_latency_us(1000) != 1) {
        state.SkipWithError("the simulated keyboard is not reachable");
        return;
    }
    std::array<std::uint8_t, rx::device::kKeyMatrixSize> matrix{};
    std::vector<Clock::duration> samples;
    for (auto _ : state) {
        const auto start = Clock::now();
        if (rx::device::ReadKeyMatrix(*exchange, 0, matrix) != rx::device::kResultOk) {
            state.SkipWithError("key matrix read failed");
            break;
        }
        samples.push_back(Clock::now() - start);
    }
    // The simulated keyboard is shared by the whole process, so the delay is taken off for
    // whatever runs next. The loop leaves a failed read with break, not return, so that this line
    // is still reached.
    korvel_sim_set_latency_us(0);
    // The median is in microseconds, hence 7000: a median of 7700 gives 1.1.
    state.counters["ratio_to_7ms"] = MedianMicroseconds(samples) / 7000.0;
}
BENCHMARK(BM_KeyMatrixReadAt1msLatency)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
