// The whole process's CPU time while the window shows the lighting preview in the wave mode with
// many colours, where every key changes every frame, over 20 s (simulated keyboard; run it on a
// display server to count what the display costs). Reported as the share of one core, against
// the 2 % target. RX_PREVIEW_MODE=N measures mode N (1 to 20) instead, in many colours too.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include "controls/ControlId.h"
#include "korvel/korvel_sim.h"
#include "lang/LanguageTables.h"
#include "model/LightingSettings.h"
#include "tests/support/MainWindowSession.h"
#include "ui/main/CVantorDlg.h"

namespace {

constexpr int kEveryKeyMode = 1;
constexpr int kModeCount = 20;
constexpr int kModeMulticolourId = 1156;
constexpr int kWindowMs = 20000;
constexpr double kTargetShare = 0.02;

double ProcessCpuMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
    };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// The mode asked for in the environment, or the one where every key changes every frame.
int ModeToMeasure() {
    const int asked = qEnvironmentVariableIntValue("RX_PREVIEW_MODE");
    return asked >= 1 && asked <= kModeCount ? asked : kEveryKeyMode;
}

bool ShowModeInManyColours(rx::test::MainWindowSession& session, int mode) {
    std::vector<std::uint8_t> modes(rx::model::kSettingsModeCount);
    modes[0] = static_cast<std::uint8_t>(mode);
    korvel_sim_write_area(KORVEL_SIM_AREA_SETTINGS, rx::model::kSettingsModesOffset, modes.data(),
                          static_cast<std::uint32_t>(modes.size()));
    if (!session.StartWithKeyboard() ||
        !rx::test::WaitFor([&] { return session.Window().isVisible(); })) {
        return false;
    }
    rx::ui::CVantorDlg& window = session.Window();
    window.OnCommand(rx::ui::kLightingSwitchId);
    session.WaitKeyboardIdle();
    auto* list = static_cast<QComboBox*>(rx::controls::FindControl(window, rx::ui::kModeListId));
    const int index = list->findText(QString::fromStdU16String(
        rx::skin::LoadModeText(QString::number(mode).toStdU16String(), 0)));
    if (!window.State().LightingEditMode() || index < 0) {
        return false;
    }
    list->setCurrentIndex(index);
    emit list->activated(index);
    window.OnCommand(kModeMulticolourId);
    session.WaitKeyboardIdle();
    return true;
}

void BM_PreviewCpuShare(benchmark::State& state) {
    rx::test::MainWindowSession session;
    const int mode = ModeToMeasure();
    if (!ShowModeInManyColours(session, mode)) {
        state.SkipWithError("the preview could not be started on the simulated keyboard");
        return;
    }
    rx::test::Pump(1000);  // settled
    double share = 0;
    for (auto _ : state) {
        QElapsedTimer wall;
        wall.start();
        const double cpuStart = ProcessCpuMs();
        // A plain event loop: a polling wait would add wake-ups of its own.
        QEventLoop loop;
        QTimer::singleShot(kWindowMs, &loop, &QEventLoop::quit);
        loop.exec();
        share = (ProcessCpuMs() - cpuStart) / static_cast<double>(wall.elapsed());
        state.SetIterationTime(static_cast<double>(wall.elapsed()) / 1000);
    }
    state.counters["cpu_share_of_one_core"] = share;
    state.counters["ratio_to_2_percent"] = share / kTargetShare;
    state.counters["mode"] = mode;
}
BENCHMARK(BM_PreviewCpuShare)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
