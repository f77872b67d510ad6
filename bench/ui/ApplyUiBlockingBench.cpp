// The longest time the user-interface thread stays blocked while Apply writes the current
// profile to a keyboard that answers each report after 20 ms, as a share of a 50 ms frame
// (share_of_50ms_frame; the aim is below 1). A heartbeat timer on the user-interface thread
// ticks every 2 ms from the click on Apply until Apply has finished; the largest gap between two
// ticks is the longest block. On the real window (offscreen, simulated keyboard).
#include <benchmark/benchmark.h>

#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <chrono>

#include "MainWindowSession.h"
#include "controls/ControlId.h"
#include "korvel/korvel_sim.h"
#include "ui/main/MainWindowControlIds.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kFrameMs = 50;
constexpr std::uint32_t kReplyLatencyUs = 20000;
constexpr int kHeartbeatMs = 2;
constexpr int kApplyTimeoutMs = 60000;
// A key whose assignment each round changes, so that Apply has something to write.
constexpr int kChangedSlot = 30;

struct ApplyTiming {
    double longestBlockMs = 0;
    double applyMs = 0;
    bool finished = false;
};

// Clicks Apply from the event loop and runs the loop until Apply is enabled no more and its
// progress picture is gone, measuring the gaps between heartbeats meanwhile.
ApplyTiming TimeApply(rx::uitest::MainWindowSession& session, QWidget& picture) {
    ApplyTiming timing;
    QEventLoop loop;
    QTimer heartbeat;
    heartbeat.setTimerType(Qt::PreciseTimer);
    heartbeat.setInterval(kHeartbeatMs);
    bool clicked = false;
    const auto start = Clock::now();
    auto last = start;
    auto beat = [&] {
        const auto now = Clock::now();
        timing.longestBlockMs = std::max(
            timing.longestBlockMs, std::chrono::duration<double, std::milli>(now - last).count());
        last = now;
        if (clicked && !session.Button(rx::ui::kApplyId).isEnabled() && !picture.isVisible()) {
            timing.finished = true;
            timing.applyMs = std::chrono::duration<double, std::milli>(now - start).count();
            loop.quit();
        }
    };
    QObject::connect(&heartbeat, &QTimer::timeout, beat);
    QTimer::singleShot(0, &loop, [&] {
        clicked = true;
        session.Button(rx::ui::kApplyId).click();
        beat();
    });
    QTimer::singleShot(kApplyTimeoutMs, &loop, &QEventLoop::quit);
    heartbeat.start();
    loop.exec();
    return timing;
}

void BM_ApplyLongestUiBlock(benchmark::State& state) {
    rx::uitest::MainWindowSession session;
    if (!session.StartWithKeyboard() ||
        !rx::uitest::WaitFor([&] { return session.Window().isVisible(); })) {
        state.SkipWithError("the window did not open on the simulated keyboard");
        return;
    }
    QWidget* picture = rx::controls::FindControl(session.Window(), rx::ui::kProgressPictureId);
    if (picture == nullptr) {
        state.SkipWithError("the window has no progress picture");
        return;
    }
    const int profile = session.Window().State().CurrentProfile();
    korvel_sim_set_latency_us(kReplyLatencyUs);
    double longest = 0;
    double applyTotal = 0;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        rx::uitest::SetEntry(profile, kChangedSlot,
                             {rx::model::KeyActionType::SingleKey, 0,
                              static_cast<std::uint32_t>(48 + round++ % 2), 0, 0});
        session.Window().State().SetChangesPending(true);
        state.ResumeTiming();
        const ApplyTiming timing = TimeApply(session, *picture);
        if (!timing.finished) {
            korvel_sim_set_latency_us(0);
            state.SkipWithError("Apply did not finish");
            return;
        }
        state.SetIterationTime(timing.longestBlockMs / 1000);
        longest = std::max(longest, timing.longestBlockMs);
        applyTotal += timing.applyMs;
    }
    korvel_sim_set_latency_us(0);
    state.counters["longest_block_ms"] = longest;
    state.counters["apply_ms"] = applyTotal / static_cast<double>(state.iterations());
    state.counters["share_of_50ms_frame"] = longest / kFrameMs;
}
BENCHMARK(BM_ApplyLongestUiBlock)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
