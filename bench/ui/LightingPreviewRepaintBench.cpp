// One tick of the lighting preview in every mode as the main window runs it: the animation step,
// the frames handed to the key buttons and the repaint of what they dirtied, on the real window
// (offscreen, simulated keyboard). Reported as the share of the 50 ms timer period, by the wall
// clock (share_of_50ms_frame; the aim is below 0.05) and by the thread's CPU time
// (cpu_share_of_50ms_frame, which a busy machine disturbs less).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEvent>
#include <chrono>
#include <ctime>

#include "model/LightingPreview.h"
#include "tests/support/MainWindowSession.h"
#include "ui/main/LightingPreviewPainter.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kFrameMs = 50;

double ThreadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

void BM_PreviewTickWithRepaint(benchmark::State& state) {
    rx::test::MainWindowSession session;
    if (!session.StartWithKeyboard() ||
        !rx::test::WaitFor([&] { return session.Window().isVisible(); })) {
        state.SkipWithError("the window did not open on the simulated keyboard");
        return;
    }
    rx::ui::CVantorDlg& window = session.Window();
    rx::model::LightingState lighting;
    lighting.mode = static_cast<int>(state.range(0));
    lighting.direction = 255;
    lighting.multicolour = state.range(1) != 0;
    lighting.colour = rx::model::RgbColour(255, 128, 64);
    rx::model::LightingPreview preview;
    // Nothing else pending: only the preview's own repaint is measured.
    QCoreApplication::processEvents();

    double total = 0;
    const double cpuStart = ThreadCpuMs();
    for (auto _ : state) {
        const auto start = Clock::now();
        if (preview.Tick(lighting)) {
            rx::ui::PaintPreviewFrames(window.Grid(), preview.Frames());
        }
        QCoreApplication::sendPostedEvents(&window, QEvent::UpdateRequest);
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        state.SetIterationTime(ms / 1000);
        total += ms;
    }
    const double iterations = static_cast<double>(state.iterations());
    const double mean = total / iterations;
    state.counters["ms"] = mean;
    state.counters["share_of_50ms_frame"] = mean / kFrameMs;
    state.counters["cpu_share_of_50ms_frame"] = (ThreadCpuMs() - cpuStart) / iterations / kFrameMs;
}

void EveryMode(benchmark::internal::Benchmark* bench) {
    bench->ArgNames({"mode", "multicolour"});
    for (int mode = 1; mode <= 20; ++mode) {
        for (int multicolour : {0, 1}) {
            bench->Args({mode, multicolour});
        }
    }
}
BENCHMARK(BM_PreviewTickWithRepaint)
    ->Apply(EveryMode)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
