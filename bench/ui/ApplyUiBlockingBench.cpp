// The longest time the user-interface thread stays blocked while a keyboard command writes to a
// keyboard that answers each report after 20 ms, as a share of a 50 ms frame
// (share_of_50ms_frame; the aim is below 1): Apply writing the current profile, Default with the
// lighting switch on (default lighting, then Apply) and a profile button (the new profile's
// lighting read, then the switch). A heartbeat timer on the user-interface thread ticks every 2 ms
// from the click until the command has finished; the largest gap between two ticks is the longest
// block. On the real window (offscreen, simulated keyboard).
#include <benchmark/benchmark.h>

#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <functional>

#include "controls/ControlId.h"
#include "korvel/korvel_sim.h"
#include "tests/support/MainWindowSession.h"
#include "ui/main/MainWindowControlIds.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kFrameMs = 50;
constexpr std::uint32_t kReplyLatencyUs = 20000;
constexpr int kHeartbeatMs = 2;
constexpr int kCommandTimeoutMs = 60000;
// A key whose assignment each round changes, so that Apply has something to write.
constexpr int kChangedSlot = 30;

struct CommandTiming {
    double longestBlockMs = 0;
    double commandMs = 0;
    bool finished = false;
};

// Runs `click` from the event loop and runs the loop until `finished` holds and the progress
// picture is gone, measuring the gaps between heartbeats meanwhile.
CommandTiming TimeCommand(QWidget& picture, const std::function<void()>& click,
                          const std::function<bool()>& finished) {
    CommandTiming timing;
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
        if (clicked && finished() && !picture.isVisible()) {
            timing.finished = true;
            timing.commandMs = std::chrono::duration<double, std::milli>(now - start).count();
            loop.quit();
        }
    };
    QObject::connect(&heartbeat, &QTimer::timeout, beat);
    QTimer::singleShot(0, &loop, [&] {
        clicked = true;
        click();
        beat();
    });
    QTimer::singleShot(kCommandTimeoutMs, &loop, &QEventLoop::quit);
    heartbeat.start();
    loop.exec();
    return timing;
}

// One round: what is set up before the click (untimed), the click, and when it has finished.
struct Round {
    std::function<void()> prepare;
    std::function<void()> click;
    std::function<bool()> finished;
};

// Times rounds made by `makeRound(round number)` on a window started on the slow keyboard, after
// `setUp` ran on it at full speed.
void MeasureLongestBlock(benchmark::State& state,
                         const std::function<void(rx::test::MainWindowSession&)>& setUp,
                         const std::function<Round(rx::test::MainWindowSession&, int)>& makeRound) {
    rx::test::MainWindowSession session;
    if (!session.StartWithKeyboard() ||
        !rx::test::WaitFor([&] { return session.Window().isVisible(); })) {
        state.SkipWithError("the window did not open on the simulated keyboard");
        return;
    }
    QWidget* picture = rx::controls::FindControl(session.Window(), rx::ui::kProgressPictureId);
    if (picture == nullptr) {
        state.SkipWithError("the window has no progress picture");
        return;
    }
    setUp(session);
    korvel_sim_set_latency_us(kReplyLatencyUs);
    double longest = 0;
    double commandTotal = 0;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const Round r = makeRound(session, round++);
        r.prepare();
        state.ResumeTiming();
        const CommandTiming timing = TimeCommand(*picture, r.click, r.finished);
        if (!timing.finished) {
            korvel_sim_set_latency_us(0);
            state.SkipWithError("the command did not finish");
            return;
        }
        state.SetIterationTime(timing.longestBlockMs / 1000);
        longest = std::max(longest, timing.longestBlockMs);
        commandTotal += timing.commandMs;
    }
    korvel_sim_set_latency_us(0);
    state.counters["longest_block_ms"] = longest;
    state.counters["command_ms"] = commandTotal / static_cast<double>(state.iterations());
    state.counters["share_of_50ms_frame"] = longest / kFrameMs;
}

bool Idle(rx::test::MainWindowSession& session) {
    return !session.Window().State().KeyboardBusy();
}

// Apply's changes: the key whose assignment changes each round.
void ChangeKey(rx::test::MainWindowSession& session, int round) {
    rx::test::SetEntry(
        session.Window().State().CurrentProfile(), kChangedSlot,
        {rx::model::KeyActionType::SingleKey, 0, static_cast<std::uint32_t>(48 + round % 2), 0, 0});
    session.Window().State().SetChangesPending(true);
}

void BM_ApplyLongestUiBlock(benchmark::State& state) {
    MeasureLongestBlock(
        state, [](rx::test::MainWindowSession&) {},
        [](rx::test::MainWindowSession& session, int round) {
            return Round{[&session, round] { ChangeKey(session, round); },
                         [&session] { session.Button(rx::ui::kApplyId).click(); },
                         [&session] {
                             return Idle(session) && !session.Button(rx::ui::kApplyId).isEnabled();
                         }};
        });
}
BENCHMARK(BM_ApplyLongestUiBlock)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// Default with the lighting switch on: the question answered Yes, the default lighting, Apply.
void BM_DefaultLongestUiBlock(benchmark::State& state) {
    MeasureLongestBlock(
        state,
        [](rx::test::MainWindowSession& session) {
            session.Window().OnCommand(rx::ui::kLightingSwitchId);
            session.WaitKeyboardIdle();
        },
        [](rx::test::MainWindowSession& session, int round) {
            return Round{[&session, round] {
                             ChangeKey(session, round);
                             session.Prompts().QueueAnswers({rx::platform::PromptAnswer::Yes});
                         },
                         [&session] { session.Window().OnCommand(rx::ui::kDefaultId); },
                         [&session] {
                             return Idle(session) && !session.Button(rx::ui::kApplyId).isEnabled();
                         }};
        });
}
BENCHMARK(BM_DefaultLongestUiBlock)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// A profile button, each round the other of profiles 1 and 2.
void BM_ProfileSwitchLongestUiBlock(benchmark::State& state) {
    MeasureLongestBlock(
        state, [](rx::test::MainWindowSession&) {},
        [](rx::test::MainWindowSession& session, int round) {
            const int button = rx::ui::kFirstProfileButtonId + 1 + round % 2;
            return Round{[] {}, [&session, button] { session.Window().OnCommand(button); },
                         [&session, button] {
                             return Idle(session) && session.Button(button).IsSelected();
                         }};
        });
}
BENCHMARK(BM_ProfileSwitchLongestUiBlock)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
