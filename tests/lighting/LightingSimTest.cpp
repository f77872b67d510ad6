// The lighting model's round trips with the simulated keyboard behind the program's own binding.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "korvel/korvel_sim.h"
#include "model/LightingModel.h"
#include "model/LightingSettings.h"
#include "tests/support/SimKeyboardSession.h"
#include "tests/support/TestFiles.h"

namespace rx::model {
namespace {

using Bytes = std::vector<std::uint8_t>;

// LED numbers index a table of 3-byte colours, so A's colour starts 31 * 3 = 93 bytes into a
// profile's table.
constexpr int kLedOfA = 31;
constexpr int kButtonF1 = 52;
constexpr int kButtonHome = 68;

struct LoggedReport {
    std::uint8_t command;
    std::uint8_t length;
    std::uint16_t offset;
    Bytes data;
};

// Copies the reports out by index, so the result stays as it is when later commands add to the
// simulator's log. The tests clear that log first to see only their own commands.
std::vector<LoggedReport> CommandLog() {
    constexpr std::size_t kCommandAt = 3, kLengthAt = 4, kOffsetAt = 5, kDataAt = 8;
    std::vector<LoggedReport> log;
    const int count = korvel_sim_command_count();
    for (int i = 0; i < count; ++i) {
        std::array<std::uint8_t, KORVEL_SIM_REPORT_SIZE> report{};
        korvel_sim_command_report(static_cast<std::uint32_t>(i), report.data());
        // The cap bounds the copy whatever the length byte says: data starts at 8, so it ends at
        // byte 64 at the latest.
        const std::uint8_t length = std::min<std::uint8_t>(report[kLengthAt], 56);
        // The offset is stored low byte first: 0x00 then 0x02 gives 0 | 2 << 8 = 512.
        log.push_back({report[kCommandAt], length,
                       static_cast<std::uint16_t>(report[kOffsetAt] | report[kOffsetAt + 1] << 8),
                       Bytes(report.begin() + kDataAt, report.begin() + kDataAt + length)});
    }
    return log;
}

Bytes Commands(const std::vector<LoggedReport>& log) {
    Bytes commands;
    for (const LoggedReport& report : log) {
        commands.push_back(report.command);
    }
    return commands;
}

// The simulator is a shared instance, so the constructor resets it for each test, while the folder
// and the model are new each time.
class LightingSim : public ::testing::Test {
  protected:
    LightingSim()
        : sim_(rx::test::SimKeyboard::Instance()),
          model_(sim_.Exchange(),
                 {folder_.Path() / "UserDengColor_", folder_.Path() / "qorb.ini"}) {
        sim_.Reset(4);
    }

    // Zero padding makes the write cover the whole mode list, so no mode from an earlier call
    // stays behind the new ones.
    void OfferModes(Bytes modes) {
        modes.resize(kSettingsModeCount, 0);
        korvel_sim_write_area(KORVEL_SIM_AREA_SETTINGS, kSettingsModesOffset, modes.data(),
                              static_cast<std::uint32_t>(modes.size()));
    }
    // Writes only the given bytes and leaves the rest of the 42-byte record alone. Profiles count
    // from 0, so profile 2 starts at byte 84.
    void SetRecord(int profile, std::size_t offset, Bytes bytes) {
        korvel_sim_write_area(KORVEL_SIM_AREA_LIGHTING,
                              static_cast<std::uint32_t>(profile * 42 + offset), bytes.data(),
                              static_cast<std::uint32_t>(bytes.size()));
    }

    // Members are initialised in this order, and model_ takes its arguments from folder_ and sim_,
    // so it has to stay last.
    rx::test::TempFolder folder_;
    rx::test::SimKeyboard& sim_;
    LightingModel model_;
};

TEST_F(LightingSim, LoadDecodesTheRecordAsHeld) {
    OfferModes({1, 7, 20});
    SetRecord(2, 0, {7, 12, 2, 255, 0, 1, 2, 3});
    SetRecord(2, kReportRateOffset, {7, 0, 3, 1, 0});  // rate 7, colour choice 3, option 1
    ASSERT_EQ(model_.LoadLighting(2, LightingModel::UserSets::kSkip), 1);
    const LightingState& s = model_.State();
    EXPECT_EQ(s.mode, 7);
    EXPECT_EQ(s.brightness, 12);
    EXPECT_EQ(s.speed, 2);
    EXPECT_EQ(s.direction, 255);
    EXPECT_FALSE(s.multicolour);
    EXPECT_EQ(s.colour, RgbColour(1, 2, 3));
    EXPECT_EQ(s.reportRate, 3);
    EXPECT_EQ(s.colourChoice, 3);
    EXPECT_TRUE(s.modeSevenOption);
    EXPECT_TRUE(s.triggerA);

    // Trigger 2 leaves both flags; the option is not read for mode 8.
    SetRecord(2, 0, {8});
    // Writes option 0 and trigger 2 side by side. A load that read the option would turn the flag
    // off, so the true below is left from the first load.
    SetRecord(2, kModeSevenOptionOffset, {0, 2});
    ASSERT_EQ(model_.LoadLighting(2, LightingModel::UserSets::kSkip), 1);
    EXPECT_TRUE(model_.State().modeSevenOption);
    EXPECT_TRUE(model_.State().triggerA);
    EXPECT_FALSE(model_.State().triggerB);
    EXPECT_EQ(model_.Record(2)[kTriggerOffset], 2);
}

// The first load fills the list, so the empty list at the end shows that a failed read drops the
// modes rather than keeping old ones.
TEST_F(LightingSim, FailedSettingsReadEmptiesTheModeList) {
    OfferModes({1, 6, 20});
    ASSERT_EQ(model_.LoadLighting(0, LightingModel::UserSets::kSkip), 1);
    EXPECT_EQ(model_.Modes().IndexOfMode(6), 1);
    korvel_sim_fault_status(0xFF, 3);
    EXPECT_EQ(model_.LoadLighting(0, LightingModel::UserSets::kLoad), -1);
    EXPECT_EQ(model_.Modes().Count(), 0);
}

TEST_F(LightingSim, FieldAndColourWritesLandAsOneSequenceEach) {
    korvel_sim_clear_command_log();
    ASSERT_EQ(model_.WriteLightingField(2, kBrightnessOffset, Bytes{11}), 1);
    ASSERT_EQ(model_.WriteColour(1, RgbColour(10, 20, 30)), 1);
    const auto log = CommandLog();
    // Command 1 opens a sequence, 6 writes lighting bytes and 2 closes it. Brightness needs one
    // write, while a colour takes two: the multicolour flag at 42 + 4 = 46, then red, green and
    // blue from 47.
    EXPECT_EQ(Commands(log), (Bytes{1, 6, 2, 1, 6, 6, 2}));
    EXPECT_EQ(log[1].offset, 2 * 42 + 1);
    EXPECT_EQ(log[4].offset, 42 + 4);
    EXPECT_EQ(log[5].offset, 42 + 5);
    const Bytes lighting = sim_.Area(KORVEL_SIM_AREA_LIGHTING);
    EXPECT_EQ(lighting[2 * 42 + 1], 11);
    EXPECT_EQ(Bytes(lighting.begin() + 42 + 4, lighting.begin() + 42 + 8), (Bytes{0, 10, 20, 30}));
    EXPECT_EQ(korvel_sim_begin_count(), 2);
    EXPECT_EQ(korvel_sim_end_count(), 2);
}

// The table is 126 LEDs * 3 bytes = 378 bytes, sent as 7 chunks of 54, so no LED's colour is
// split. Profile 1's table starts at 512, which puts the chunks at 512, 566 and so on to 836.
TEST_F(LightingSim, UserSetGoesOutAsTheWholeTableInSevenChunks) {
    UserColourFile file(folder_.Path() / "UserDengColor_", 1);
    ASSERT_EQ(file.SetCurrentUserSet(5), 1);
    ASSERT_EQ(file.SaveKeyColour(5, kLedOfA, RgbColour(1, 2, 3), false), 1);
    OfferModes({1, 20});
    korvel_sim_clear_command_log();
    ASSERT_EQ(model_.LoadLighting(1, LightingModel::UserSets::kLoad), 1);

    std::vector<LoggedReport> chunks;
    for (const LoggedReport& report : CommandLog()) {
        if (report.command == 17) {
            chunks.push_back(report);
        }
    }
    ASSERT_EQ(chunks.size(), 7u);
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < chunks.size(); ++i) {
        EXPECT_EQ(chunks[i].offset, 512 + i * 54);
        bytes += chunks[i].data.size();
    }
    EXPECT_EQ(bytes, 126u * 3);
    const Bytes colours = sim_.Area(KORVEL_SIM_AREA_KEY_COLOURS);
    EXPECT_EQ(Bytes(colours.begin() + 512 + kLedOfA * 3, colours.begin() + 512 + kLedOfA * 3 + 3),
              (Bytes{1, 2, 3}));
    EXPECT_EQ(colours[512 + 0], 255);  // Esc: a missing entry is red
}

// PaintKey answers 0 for the two buttons without sending a command. Painting A afterwards shows
// that the same setup does send, as one sequence with a single write.
TEST_F(LightingSim, PaintingAKeyWithoutAnLedSendsNothing) {
    OfferModes({20});
    ASSERT_EQ(model_.LoadLighting(0, LightingModel::UserSets::kLoad), 1);
    korvel_sim_clear_command_log();
    EXPECT_EQ(model_.PaintKey(LedOfButton(kButtonF1)), 0);
    EXPECT_EQ(model_.PaintKey(LedOfButton(kButtonHome)), 0);
    EXPECT_EQ(korvel_sim_command_count(), 0);
    ASSERT_EQ(model_.PaintKey(kLedOfA), 1);
    EXPECT_EQ(Commands(CommandLog()), (Bytes{1, 17, 2}));
}

}  // namespace
}  // namespace rx::model
