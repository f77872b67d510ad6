// Device presence against the simulated keyboard, with a main window that records what it is
// asked to do.
#include "device/DevicePresence.h"

#include <chrono>
#include <condition_variable>

#include <gtest/gtest.h>

#include "device/KorvelBinding.h"
#include "korvel/korvel_sim.h"
#include "model/KeyboardState.h"
#include "tests/support/KeyStoreTestSupport.h"
#include "tests/support/SimKeyboardSession.h"

namespace rx::device {
namespace {

using rx::test::SimKeyboard;
using Calls = std::vector<std::string>;

// Turns each call into a line of text and keeps the lines in order, so a test can compare a whole
// sequence at once. Calls may come from presence's own threads, so lock_ guards the list and the
// Await methods sleep on arrived_ until another line comes.
class RecordingWindow : public MainWindowPort {
  public:
    // The third argument is left out of the record, here and in PostMessage, so no expectation
    // below covers it.
    void SendMessage(std::uint32_t message, std::uint32_t wParam, std::uint32_t) override {
        Record("send " + Hex(message) + " " + Hex(wParam));
    }
    void PostMessage(std::uint32_t message, std::uint32_t wParam, std::uint32_t) override {
        Record("post " + Hex(message) + " " + Hex(wParam));
    }
    void StartTimer(int id, int periodMs) override {
        Record("timer " + std::to_string(id) + " " + std::to_string(periodMs));
    }
    void Hide() override { Record("hide"); }
    void SetTrayIcon(int icon) override { Record("icon " + std::to_string(icon)); }
    void ShowProfileButtons(int profile) override { Record("profile " + std::to_string(profile)); }
    void ShowGBank(int bank) override { Record("bank " + std::to_string(bank)); }
    void DefaultMatrixUnreadable() override { Record("matrix unreadable"); }

    // Empties the list as it hands it over, so the next comparison sees only later calls.
    Calls Take() {
        std::lock_guard lock(lock_);
        return std::exchange(calls_, {});
    }
    // Waits (at most five seconds) until `count` calls have come.
    void AwaitCalls(std::size_t count) {
        std::unique_lock lock(lock_);
        // A timeout is not reported here. The test goes on, and its comparison then shows which
        // calls did not come.
        arrived_.wait_for(lock, std::chrono::seconds(5), [&] { return calls_.size() >= count; });
    }
    // Waits (at most five seconds) until `call` has come.
    void AwaitCall(const std::string& call) {
        std::unique_lock lock(lock_);
        arrived_.wait_for(lock, std::chrono::seconds(5), [&] {
            return std::find(calls_.begin(), calls_.end(), call) != calls_.end();
        });
    }

  private:
    static std::string Hex(std::uint32_t value) {
        char text[16];
        // Eight digits at most and the terminating zero fit in 16 characters. There is no prefix,
        // so 0x5350 is recorded as "5350".
        std::snprintf(text, sizeof text, "%X", value);
        return text;
    }
    void Record(std::string call) {
        {
            std::lock_guard lock(lock_);
            calls_.push_back(std::move(call));
        }
        // Notified after the lock is released, so a woken waiter can take it at once.
        arrived_.notify_all();
    }
    std::mutex lock_;
    std::condition_variable arrived_;
    Calls calls_;
};

// Joins the one shared simulated keyboard to a presence object: event reports and plug changes go
// in, and window_ collects what comes out. presence_ is declared last because it is built from
// model_ and window_; it is therefore also destroyed before them.
class Presence : public ::testing::Test {
  protected:
    void SetUp() override {
        rx::test::InstallTestLanguage();
        sim_.Reset(4);
        korvel_sim_clear_indicator_log();
        sim_.SetHandlers(
            [this](std::span<const std::uint8_t> report) { presence_.OnEventReport(report); },
            [this](int count) {
                // Presence is told before counts_ goes up, so when Plug sees the higher count,
                // OnCountChanged has already returned.
                presence_.OnCountChanged(count);
                {
                    std::lock_guard lock(countsLock_);
                    ++counts_;
                }
                countArrived_.notify_all();
            });
    }
    void TearDown() override {
        // The handlers capture this fixture, so they go before it is destroyed. Plugging in comes
        // after that: the replug no longer reaches presence_, and the next test finds a keyboard.
        sim_.SetHandlers(nullptr, nullptr);
        korvel_sim_set_plugged(1);
    }
    // The calls the window got once `expected` of them have come and every thread has ended.
    Calls Settle(std::size_t expected) {
        // Waiting for the count and then joining the threads lets surplus calls land before Take,
        // so one call too many fails the comparison just as one too few does.
        window_.AwaitCalls(expected);
        presence_.WaitForThreads();
        return window_.Take();
    }
    // Plugs or unplugs the keyboard and waits until presence has been told the new count.
    void Plug(int count) {
        // The lock is held from before the count is read until the wait begins, so the handler
        // cannot raise counts_ unnoticed in between. The handler locks countsLock_ itself and must
        // therefore run on another thread.
        std::unique_lock lock(countsLock_);
        const int before = counts_;
        korvel_sim_set_plugged(count);
        countArrived_.wait_for(lock, std::chrono::seconds(5), [&] { return counts_ > before; });
    }
    // Events arrive in order: once a timer request sent after `code` is through, `code` has been
    // handled (its own threads are joined). The calls `code` caused, without the marker's.
    Calls CallsOfEvent(std::uint16_t code) {
        const bool lighting = code == kEventLightingChanged;
        // The marker comes from a different event than `code`, or the erase below would remove the
        // very call under test. The lighting event is followed by the profile event's timer 1053,
        // and any other code by the lighting event's timer 1051.
        const std::string marker = lighting ? "timer 1053 0" : "timer 1051 0";
        korvel_sim_emit_event(code);
        korvel_sim_emit_event(lighting ? kEventProfileChanged : kEventLightingChanged);
        window_.AwaitCall(marker);
        presence_.WaitForThreads();
        Calls calls = window_.Take();
        std::erase(calls, marker);
        return calls;
    }
    std::vector<std::vector<std::uint8_t>> IndicatorReports() {
        std::vector<std::vector<std::uint8_t>> reports;
        for (int i = 0; i < korvel_sim_indicator_count(); ++i) {
            std::vector<std::uint8_t> report(8);
            // Cut to the length the simulator returns, so a two-byte report compares equal to {5,
            // 3} without trailing zeros.
            report.resize(static_cast<std::size_t>(
                korvel_sim_indicator_report(static_cast<std::uint32_t>(i), report.data(), 8)));
            reports.push_back(report);
        }
        return reports;
    }

    SimKeyboard& sim_ = SimKeyboard::Instance();
    rx::test::RecordingPrompt prompt_;
    std::mutex countsLock_;
    std::condition_variable countArrived_;
    int counts_ = 0;
    RecordingWindow window_;
    model::KeyboardState model_;
    DevicePresence presence_{sim_.Exchange(),
                             [](std::span<const std::uint8_t> report) {
                                 return KorvelBinding::Instance().WriteIndicator(report);
                             },
                             model_, window_};
};

TEST_F(Presence, ArrivalReadsTheKeyboardAndOpensTheWindowOnce) {
    presence_.SetWindowInitialised();
    presence_.Start(1);
    EXPECT_EQ(Settle(3), (Calls{"send 5452 50524F46", "icon 141", "post 5350 4F50454E"}));
    const auto defaults = sim_.Area(KORVEL_SIM_AREA_DEFAULT_MATRIX);
    const model::KeyMatrix matrix = model_.DefaultMatrix();
    // Compares as many bytes as the matrix holds; the area must be at least that long.
    EXPECT_TRUE(std::equal(matrix.begin(), matrix.end(), defaults.begin()));
    EXPECT_EQ(model_.MacroSpace(), 4 * 128);
    EXPECT_TRUE(presence_.StartHidden());

    // Puts profile 0 into the cache, so that the unset value found after unplugging proves the
    // removal cleared it.
    ASSERT_EQ(model_.CurrentProfile(sim_.Exchange()), 0);
    Plug(0);
    EXPECT_EQ(Settle(3), (Calls{"send 4753 0", "hide", "icon 128"}));
    EXPECT_EQ(model_.CachedProfile(), model::kProfileUnset);

    Plug(1);
    EXPECT_EQ(Settle(2), (Calls{"send 5452 50524F46", "icon 141"}));  // not opened again
}

TEST_F(Presence, StartWithoutKeyboardKeepsTheWindowClosed) {
    Plug(0);
    presence_.SetWindowInitialised();
    presence_.Start(0);
    EXPECT_EQ(Settle(0), Calls{});  // the count did not change
    Plug(1);
    // Unlike a start with the keyboard present, this later arrival brings no "post 5350" call.
    EXPECT_EQ(Settle(2), (Calls{"send 5452 50524F46", "icon 141"}));
}

TEST_F(Presence, ArrivalWaitsForTheWindowAndKeepsTheOldMatrixWhenItCannotBeRead) {
    korvel_sim_fault_status(0xFE, 3);  // the default matrix's first chunk is refused
    presence_.Start(1);
    // The window is told, and shows the text itself: presence asks nobody anything. The icon
    // waits for the window.
    window_.AwaitCalls(2);
    EXPECT_EQ(window_.Take(), (Calls{"matrix unreadable", "send 5452 50524F46"}));
    EXPECT_TRUE(prompt_.Texts().empty());
    presence_.SetWindowInitialised();
    EXPECT_EQ(Settle(2), (Calls{"icon 141", "post 5350 4F50454E"}));
    // The model still has its initial matrix, yet the macro space was read: a refused matrix does
    // not end the rest of the arrival.
    EXPECT_EQ(model_.DefaultMatrix(), model::KeyMatrix{});
    EXPECT_EQ(model_.MacroSpace(), 4 * 128);
}

TEST_F(Presence, StopEndsAnArrivalWaitingForTheWindow) {
    presence_.Start(1);
    window_.AwaitCalls(1);
    EXPECT_EQ(window_.Take(), Calls{"send 5452 50524F46"});
    // The arrival thread is waiting for the window at this point. Stop has to end that wait, or
    // the join on the next line would not return.
    presence_.Stop();
    presence_.WaitForThreads();
    presence_.SetWindowInitialised();
    presence_.OnCountChanged(1);  // nothing starts once stopped
    presence_.WaitForThreads();
    EXPECT_EQ(window_.Take(), Calls{});
    // The arrival ended before it reached its icon, so the remembered one is still that of no
    // keyboard.
    EXPECT_EQ(presence_.RememberedIcon(), kIconNoKeyboard);
}

TEST_F(Presence, GBankSwitchFlipsTheBankAndSendsTheIndicator) {
    // Start has not been called in this test; event reports are handled all the same.
    korvel_sim_emit_event(kEventGBankSwitch);
    EXPECT_EQ(Settle(2), (Calls{"post 5045 4C4544", "bank 1"}));
    EXPECT_EQ(presence_.GBank(), 1);
    korvel_sim_emit_event(kEventGBankSwitch);
    EXPECT_EQ(Settle(2), (Calls{"post 5045 4C4544", "bank 0"}));
    EXPECT_EQ(presence_.GBank(), 0);
    // Each switch sends one report, whose second byte is 3 for bank 1 and 2 for bank 0.
    EXPECT_EQ(IndicatorReports(), (std::vector<std::vector<std::uint8_t>>{{5, 3}, {5, 2}}));
}

TEST_F(Presence, EventCodesRequestTimersAndTheSpecialStateIcon) {
    presence_.SetWindowInitialised();
    presence_.Start(1);
    // Takes the three arrival calls off the record, so that each case begins with an empty list.
    Settle(3);
    struct Case {
        std::uint16_t code;
        Calls calls;
    };
    // An empty list means the code must cause no call. The special state's end brings back icon
    // 141, the one the arrival had set.
    const Case cases[] = {
        {kEventLightingChanged, {"timer 1051 0"}},
        {kEventProfileChanged, {"timer 1053 0"}},
        {kEventSpecialStateOn, {"icon 142"}},
        {kEventSpecialStateOff, {"icon 141"}},
        {0x1801, {}},
        {0x1802, {}},
        {0x1803, {}},
        {0x1804, {}},
        {0x0000, {}},
        {0xFFFF, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CallsOfEvent(c.code), c.calls) << std::hex << c.code;
    }
    EXPECT_EQ(presence_.GBank(), 0);
    presence_.OnEventReport(std::vector<std::uint8_t>{0xFF});  // too short to hold a code
    EXPECT_EQ(window_.Take(), Calls{});
}

TEST_F(Presence, ProfileButtonsShowTheKeyboardsProfile) {
    const std::uint8_t profile = 2;
    korvel_sim_write_area(KORVEL_SIM_AREA_SETTINGS, 10, &profile, 1);
    presence_.RefreshProfileButtons();
    EXPECT_EQ(window_.Take(), Calls{"profile 2"});
    // The profile just shown may be cached. Without this the refresh could answer from the cache
    // and never notice that the keyboard is gone.
    model_.UnsetCurrentProfile();
    korvel_sim_set_plugged(0);
    presence_.RefreshProfileButtons();
    EXPECT_EQ(window_.Take(), Calls{});
}

}  // namespace
}  // namespace rx::device
