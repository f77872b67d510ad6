// Device presence against the simulated keyboard, with a main window that records what it is
// asked to do.
#include "device/DevicePresence.h"

#include <chrono>
#include <condition_variable>
#include <thread>

#include <gtest/gtest.h>

#include "device/KorvelBinding.h"
#include "korvel/korvel_sim.h"
#include "model/KeyboardState.h"
#include "tests/keystore/KeyStoreTestSupport.h"
#include "tests/keystore/SimKeyboardSession.h"

namespace rx::device {
namespace {

using rx::testing::SimKeyboard;
using Calls = std::vector<std::string>;

class RecordingWindow : public MainWindowPort {
  public:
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

    Calls Take() {
        std::lock_guard lock(lock_);
        return std::exchange(calls_, {});
    }
    // Waits (at most five seconds) until `count` calls have come.
    void AwaitCalls(std::size_t count) {
        std::unique_lock lock(lock_);
        arrived_.wait_for(lock, std::chrono::seconds(5), [&] { return calls_.size() >= count; });
    }

  private:
    static std::string Hex(std::uint32_t value) {
        char text[16];
        std::snprintf(text, sizeof text, "%X", value);
        return text;
    }
    void Record(std::string call) {
        {
            std::lock_guard lock(lock_);
            calls_.push_back(std::move(call));
        }
        arrived_.notify_all();
    }
    std::mutex lock_;
    std::condition_variable arrived_;
    Calls calls_;
};

class Presence : public ::testing::Test {
  protected:
    void SetUp() override {
        rx::testing::InstallTestLanguage();
        sim_.Reset(4);
        korvel_sim_clear_indicator_log();
        sim_.SetHandlers(
            [this](std::span<const std::uint8_t> report) { presence_.OnEventReport(report); },
            [this](int count) { presence_.OnCountChanged(count); });
    }
    void TearDown() override {
        sim_.SetHandlers(nullptr, nullptr);
        korvel_sim_set_plugged(1);
    }
    // The calls the window got once `expected` of them have come and every thread has ended;
    // when none are expected, a pause shows that none come.
    Calls Settle(std::size_t expected) {
        if (expected == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        window_.AwaitCalls(expected);
        presence_.WaitForThreads();
        return window_.Take();
    }
    std::vector<std::vector<std::uint8_t>> IndicatorReports() {
        std::vector<std::vector<std::uint8_t>> reports;
        for (int i = 0; i < korvel_sim_indicator_count(); ++i) {
            std::vector<std::uint8_t> report(8);
            report.resize(static_cast<std::size_t>(
                korvel_sim_indicator_report(static_cast<std::uint32_t>(i), report.data(), 8)));
            reports.push_back(report);
        }
        return reports;
    }

    SimKeyboard& sim_ = SimKeyboard::Instance();
    rx::testing::RecordingPrompt prompt_;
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
    EXPECT_TRUE(std::equal(matrix.begin(), matrix.end(), defaults.begin()));
    EXPECT_EQ(model_.MacroSpace(), 4 * 128);
    EXPECT_TRUE(presence_.StartHidden());

    ASSERT_EQ(model_.CurrentProfile(sim_.Exchange()), 0);
    korvel_sim_set_plugged(0);
    EXPECT_EQ(Settle(3), (Calls{"send 4753 0", "hide", "icon 128"}));
    EXPECT_EQ(model_.CachedProfile(), model::kProfileUnset);

    korvel_sim_set_plugged(1);
    EXPECT_EQ(Settle(2), (Calls{"send 5452 50524F46", "icon 141"}));  // not opened again
}

TEST_F(Presence, StartWithoutKeyboardKeepsTheWindowClosed) {
    korvel_sim_set_plugged(0);
    presence_.SetWindowInitialised();
    presence_.Start(0);
    EXPECT_EQ(Settle(0), Calls{});  // the count did not change
    korvel_sim_set_plugged(1);
    EXPECT_EQ(Settle(2), (Calls{"send 5452 50524F46", "icon 141"}));
}

TEST_F(Presence, ArrivalWaitsForTheWindowAndKeepsTheOldMatrixWhenItCannotBeRead) {
    korvel_sim_fault_status(0xFE, 3);  // the default matrix's first chunk is refused
    presence_.Start(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(window_.Take(), Calls{"send 5452 50524F46"});  // icon waits for the window
    presence_.SetWindowInitialised();
    EXPECT_EQ(Settle(2), (Calls{"icon 141", "post 5350 4F50454E"}));
    EXPECT_EQ(prompt_.Texts(), std::vector<std::u16string>{rx::testing::kMatrixPromptText});
    EXPECT_EQ(model_.DefaultMatrix(), model::KeyMatrix{});
    EXPECT_EQ(model_.MacroSpace(), 4 * 128);
}

TEST_F(Presence, GBankSwitchFlipsTheBankAndSendsTheIndicator) {
    korvel_sim_emit_event(kEventGBankSwitch);
    EXPECT_EQ(Settle(2), (Calls{"post 5045 4C4544", "bank 1"}));
    EXPECT_EQ(presence_.GBank(), 1);
    korvel_sim_emit_event(kEventGBankSwitch);
    EXPECT_EQ(Settle(2), (Calls{"post 5045 4C4544", "bank 0"}));
    EXPECT_EQ(presence_.GBank(), 0);
    EXPECT_EQ(IndicatorReports(), (std::vector<std::vector<std::uint8_t>>{{5, 3}, {5, 2}}));
}

TEST_F(Presence, EventCodesRequestTimersAndTheSpecialStateIcon) {
    presence_.SetWindowInitialised();
    presence_.Start(1);
    Settle(3);
    struct Case {
        std::uint16_t code;
        Calls calls;
    };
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
        korvel_sim_emit_event(c.code);
        EXPECT_EQ(Settle(c.calls.size()), c.calls) << std::hex << c.code;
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
    model_.UnsetCurrentProfile();
    korvel_sim_set_plugged(0);
    presence_.RefreshProfileButtons();
    EXPECT_EQ(window_.Take(), Calls{});
}

}  // namespace
}  // namespace rx::device
