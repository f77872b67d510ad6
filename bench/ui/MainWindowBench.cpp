// Start-up of the program folder's rx07b to its handled 'INIT' (as a ratio to the 400 ms target),
// the cost of one RefreshKeyPrompts as a share of a 50 ms frame (target: under 5 %), and the
// first opening of the window a "/Start" kept behind the tray, to its first full paint (target:
// under 150 ms).
#include <benchmark/benchmark.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <chrono>
#include <filesystem>
#include <mutex>

#include "model/KeyStore.h"
#include "platform/ProgramMessages.h"
#include "platform/StoreLocks.h"
#include "tests/support/MainWindowSession.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kStartTargetMs = 400;
constexpr double kFrameMs = 50;
constexpr double kOpenTargetMs = 150;
constexpr int kStartTimeoutMs = 10000;

QProcessEnvironment ProgramEnvironment(const QTemporaryDir& root) {
    namespace fs = std::filesystem;
    const fs::path folder = root.path().toStdString();
    for (const char* sub : {"run", "data", "cfg"}) {
        fs::create_directories(folder / sub);
    }
    fs::permissions(folder / "run", fs::perms::owner_all);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", root.filePath("run"));
    env.insert("XDG_DATA_HOME", root.filePath("data"));
    env.insert("XDG_CONFIG_HOME", root.filePath("cfg"));
    env.insert("RX07B_DEVICE", "sim");
    env.insert("RX07B_TRACE", "1");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.remove("RX07B_SIM_STATE");
    return env;
}

// Starts the program and returns the time until it traced its handled 'INIT'; negative when it
// never did. The copy is ended afterwards.
double StartToInitMs(const QProcessEnvironment& env) {
    QProcess program;
    program.setProcessEnvironment(env);
    program.setReadChannel(QProcess::StandardError);
    const auto start = Clock::now();
    program.start(QStringLiteral(RX_DIST_DIR "/rx07b"), {});
    QByteArray trace;
    double elapsed = -1;
    while (program.waitForReadyRead(kStartTimeoutMs)) {
        trace += program.readAllStandardError();
        if (trace.contains("rx07b: INIT")) {
            elapsed = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            break;
        }
    }
    program.kill();
    program.waitForFinished(kStartTimeoutMs);
    return elapsed;
}

void BM_StartupToInit(benchmark::State& state) {
    rx::test::Application();
    QTemporaryDir root;
    const QProcessEnvironment env = ProgramEnvironment(root);
    StartToInitMs(env);  // the first run seeds the per-user folder; later starts find it
    double total = 0;
    for (auto _ : state) {
        const double ms = StartToInitMs(env);
        if (ms < 0) {
            state.SkipWithError("the program did not reach its start-up message");
            return;
        }
        state.SetIterationTime(ms / 1000);
        total += ms;
    }
    const double mean = total / static_cast<double>(state.iterations());
    state.counters["ms"] = mean;
    state.counters["ratio_to_400ms"] = mean / kStartTargetMs;
}
BENCHMARK(BM_StartupToInit)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_RefreshKeyPrompts(benchmark::State& state) {
    rx::test::MainWindowSession session;
    if (!session.StartWithKeyboard()) {
        state.SkipWithError("the simulated keyboard was not found");
        return;
    }
    {
        // Every other key and G slot assigned, so that half the prompts name an action.
        std::lock_guard lock(rx::platform::KeyStoreLock());
        rx::model::KeyStore& store = rx::model::ProcessKeyStore();
        for (int slot = 0; slot < 274; slot += 2) {
            store.SetEntry(0, slot, {rx::model::KeyActionType::SingleKey, 0, 48, 0, 0});
        }
    }
    double total = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        session.Window().RefreshKeyPrompts();
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        state.SetIterationTime(ms / 1000);
        total += ms;
    }
    const double mean = total / static_cast<double>(state.iterations());
    state.counters["ms"] = mean;
    state.counters["share_of_50ms_frame"] = mean / kFrameMs;
}
BENCHMARK(BM_RefreshKeyPrompts)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The first open of a window that "/Start" kept behind the tray: each iteration is a new start,
// so the window's pictures have never been decoded when it opens.
void BM_OpenFromTrayToFirstPaint(benchmark::State& state) {
    double total = 0;
    for (auto _ : state) {
        rx::test::MainWindowSession session({QStringLiteral("/Start")});
        if (!session.StartWithKeyboard()) {
            state.SkipWithError("the simulated keyboard was not found");
            return;
        }
        rx::ui::CVantorDlg& window = session.Window();
        if (window.isVisible() || session.Shows() != 0) {
            state.SkipWithError("the window did not start hidden");
            return;
        }
        QCoreApplication::processEvents();
        const auto start = Clock::now();
        if (session.Send(rx::kOpenMessage, rx::kOpenTag) != 1 || !window.isVisible()) {
            state.SkipWithError("the window did not open");
            return;
        }
        QCoreApplication::processEvents();
        window.repaint();
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        state.SetIterationTime(ms / 1000);
        total += ms;
    }
    const double mean = total / static_cast<double>(state.iterations());
    state.counters["ms"] = mean;
    state.counters["ratio_to_150ms"] = mean / kOpenTargetMs;
}
BENCHMARK(BM_OpenFromTrayToFirstPaint)
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
