// The main window's whole-profile commands on the simulated keyboard: the profile buttons, the
// report-rate buttons, Default with its question, and restore from and back up to profile files.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "ProfilesTestSupport.h"
#include "device/Commands.h"
#include "korvel/korvel_sim.h"
#include "model/LightingRecord.h"
#include "model/LightingSwitch.h"
#include "model/ProfileFile.h"
#include "model/WorkingCopy.h"
#include "platform/AppPaths.h"
#include "tests/support/MainWindowSession.h"
#include "ui/main/MainWindowControlIds.h"
#include "ui/main/MainWindowMessages.h"
#include "ui/main/ProfileCommands.h"

using namespace rx;
using namespace rx::profilestest;
using platform::PromptAnswer;
using test::MainWindowSession;
using test::WaitFor;

namespace {

// Sends each command through a whole main window and then compares the keyboard's memory, the key
// store and the window's state, which can differ when a step fails. Answers and file choices are
// queued in the session before the click that needs them.
class ProfileCommands : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(session_.StartWithKeyboard());
        // The window must show the keyboard's active profile before a test clicks anything.
        // Clearing the log at the end of SetUp keeps the traffic of the connection out of the
        // counts.
        ASSERT_TRUE(
            WaitFor([this] { return session_.Button(ui::kFirstProfileButtonId).IsSelected(); }));
        // The process id keeps test processes that run side by side out of each other's folder.
        folder_ =
            std::filesystem::temp_directory_path() / ("rx-profiles-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
        korvel_sim_clear_command_log();
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    // As a click on `id`, then until a keyboard write it started has completed.
    void Click(int id) {
        session_.Window().OnCommand(id);
        ASSERT_TRUE(session_.WaitKeyboardIdle());
    }
    bool Selected(int id) { return session_.Button(id).IsSelected(); }
    // Asks the window's state for pending changes, not the Apply button itself.
    bool ApplyEnabled() { return session_.Window().State().ChangesPending(); }

    MainWindowSession session_;
    std::filesystem::path folder_;
};

}  // namespace

TEST_F(ProfileCommands, ProfileButtonsSwitchTheKeyboardUnlessAlreadyActive) {
    // The order matters, as each case starts in the profile the one before left: the second click
    // on 1137 finds profile 2 already active, and 1135 goes back to 0.
    const struct {
        int button;
        int profile;
        bool switchSent;
    } cases[] = {{1136, 1, true}, {1137, 2, true}, {1137, 2, false}, {1135, 0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        korvel_sim_clear_command_log();
        Click(c.button);
        EXPECT_EQ(ActiveProfileOnKeyboard(), c.profile);
        EXPECT_EQ(session_.Window().State().CurrentProfile(), c.profile);
        for (int p = 0; p < 3; ++p) {
            EXPECT_EQ(Selected(ui::kFirstProfileButtonId + p), p == c.profile);
        }
        // The lighting is read again either way; the settings block is written only for a switch.
        EXPECT_GT(CommandsSent(5), 0);
        EXPECT_EQ(CommandsSent(4), c.switchSent ? 1 : 0);
    }
}

// The four buttons stand for rates 0 to 3. In the first check a larger byte counts as 3: a rate of
// 7 gives index min(7, 3) = 3.
TEST_F(ProfileCommands, ReportRateButtonsWriteTheCurrentProfilesRecord) {
    // At connection the buttons show the keyboard's rate.
    EXPECT_TRUE(
        Selected(ui::kReportRateIds[std::min<int>(LightingByte(0, model::kReportRateOffset), 3)]));
    Click(1137);
    for (int rate : {3, 0, 2}) {
        SCOPED_TRACE(rate);
        Click(ui::kReportRateIds[rate]);
        EXPECT_EQ(LightingByte(2, model::kReportRateOffset), rate);
        for (int r = 0; r < 4; ++r) {
            EXPECT_EQ(Selected(ui::kReportRateIds[r]), r == rate);
        }
    }
    // 2 was the last rate written, so finding it in profile 0's record would mean that the write
    // went to the wrong profile.
    EXPECT_NE(LightingByte(0, model::kReportRateOffset), 2);
}

TEST_F(ProfileCommands, DefaultAsksFirstAndResetsOnlyAfterYes) {
    SetEntry(0, kG2Slot, kSingleB);
    const auto memory = KeyboardMemory();

    Click(ui::kDefaultId);  // answered No, the default button
    ASSERT_EQ(session_.Prompts().Requests().size(), 1u);
    EXPECT_EQ(session_.Prompts().Requests()[0].defaultButton, PromptAnswer::No);
    EXPECT_TRUE(Shown(session_.Prompts(), u"MAIN_PROMPT_DEFAULT"));
    EXPECT_EQ(EntryOf(0, kG2Slot), kSingleB);
    EXPECT_FALSE(ApplyEnabled());
    EXPECT_EQ(KeyboardMemory(), memory);

    // Yes with the lighting switch off: the assignments are reset, the lighting stays.
    const auto lighting = Area(KORVEL_SIM_AREA_LIGHTING);
    // Queued before the click because the question is asked while the command runs; with nothing
    // queued the default button answers, as above.
    session_.Prompts().QueueAnswers({PromptAnswer::Yes});
    Click(ui::kDefaultId);
    EXPECT_EQ(EntryOf(0, kG2Slot), model::KeyEntry{});
    EXPECT_EQ(Area(KORVEL_SIM_AREA_LIGHTING), lighting);
    // Comparing the area cannot tell an untouched record from one rewritten with equal bytes; the
    // count of lighting writes can.
    EXPECT_EQ(CommandsSent(6), 0);
}

TEST_F(ProfileCommands, RestoringAnInvalidFileChangesNothing) {
    const auto valid = model::EmptySerialisedKeyStore();
    auto foreign = valid;
    foreign[0] = 'X';
    auto oversized = valid;
    oversized.push_back(0);
    // The files are one byte short, one byte long, wrong in the first byte, or empty. The
    // directory stands for a path that exists but cannot be read as a file.
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
        bool directory;
    } cases[] = {{"truncated", {valid.begin(), valid.end() - 1}, false},
                 {"oversized", oversized, false},
                 {"foreign", foreign, false},
                 {"empty", {}, false},
                 {"unreadable", {}, true}};
    SetEntry(0, kG2Slot, kSingleB);
    const auto memory = KeyboardMemory();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = folder_ / (std::string(c.name) + ".vnp");
        if (c.directory) {
            std::filesystem::create_directories(file);
        } else {
            WriteBytes(file, c.bytes);
        }
        // Prompts add up over the cases, so Shown alone could be met by the message of an earlier
        // case. The growing count ties a message to this one.
        const auto shownBefore = session_.Prompts().Texts().size();
        session_.Prompts().QueueFiles({file});
        Click(ui::kRestoreCommand);
        EXPECT_TRUE(Shown(session_.Prompts(), u"MAIN_PROMPT_INPORT"));
        EXPECT_GT(session_.Prompts().Texts().size(), shownBefore);
        EXPECT_EQ(EntryOf(0, kG2Slot), kSingleB);
        EXPECT_EQ(KeyboardMemory(), memory);
    }
    EXPECT_EQ(session_.Prompts().AskedUnderLock(), 0);
}

TEST_F(ProfileCommands, BackupThenRestoreBringsTheAssignmentsBackToTheKeyboard) {
    const auto file = folder_ / "saved.vnp";
    // Profile 1 is not the active one, so the round trip also shows that backup and restore reach
    // beyond the active profile.
    SetEntry(1, kG2Slot, kSingleB);
    session_.Prompts().QueueFiles({file});
    Click(ui::kBackupCommand);
    ASSERT_EQ(model::CheckProfileFile(file), 1);
    const auto request = session_.Prompts().FileRequests().back();
    EXPECT_TRUE(request.confirmOverwrite);
    EXPECT_EQ(request.defaultExtension, u"vnp");

    // Cleared after the backup, so the assignment can come back from the file alone.
    SetEntry(1, kG2Slot, {});
    const auto matrices = Area(KORVEL_SIM_AREA_KEY_MATRICES);
    session_.Prompts().QueueFiles({file});
    Click(ui::kRestoreCommand);
    EXPECT_EQ(EntryOf(1, kG2Slot), kSingleB);
    // Every profile's key matrix, in reports of at most 56 bytes.
    constexpr int kReportsPerMatrix =
        (device::kKeyMatrixSize + device::kMaxDataLength - 1) / device::kMaxDataLength;
    // The report count is rounded up: 57 bytes would need (57 + 55) / 56 = 2 reports. The factor 3
    // stands for the three profiles, whose matrices are all sent.
    EXPECT_EQ(CommandsSent(8), 3 * kReportsPerMatrix);
    EXPECT_NE(Area(KORVEL_SIM_AREA_KEY_MATRICES), matrices);
    EXPECT_FALSE(ApplyEnabled());
    EXPECT_TRUE(session_.Prompts().Texts().empty());
}

TEST_F(ProfileCommands, BackupToAFolderThatCannotBeWrittenSaysSo) {
    // A regular file where a folder is needed: nothing can be created below it, whatever rights
    // the user has.
    const auto blocker = folder_ / "not-a-folder";
    WriteBytes(blocker, {1});
    session_.Prompts().QueueFiles({blocker / "saved.vnp"});
    Click(ui::kBackupCommand);
    EXPECT_EQ(session_.Prompts().Texts().size(), 1u);
    EXPECT_EQ(ReadBytes(blocker), std::vector<std::uint8_t>{1});
}

TEST_F(ProfileCommands, KeyboardUnpluggedDuringSwitchOrRestoreIsReportedAndKeepsApply) {
    // Switch: the keyboard leaves after the lighting was read.
    korvel_sim_fault_refuse_send(1000);
    // With sends refused the switch fails, and the selection must stay on the button of profile 0.
    Click(1136);
    EXPECT_TRUE(Selected(ui::kFirstProfileButtonId));
    EXPECT_FALSE(Selected(1136));
    EXPECT_EQ(session_.Prompts().Texts().size(), 1u);
    // Lifts the refusals that are left, so the restore below starts with a keyboard that answers.
    korvel_sim_fault_refuse_send(0);

    // Restore of a valid file: the key store takes it, the keyboard does not, Apply stays on.
    const auto file = folder_ / "valid.vnp";
    WriteBytes(file, model::EmptySerialisedKeyStore());
    // The file holds an empty store, so this entry going back to Default shows that the key store
    // took the file although the keyboard did not.
    SetEntry(0, kG2Slot, kSingleB);
    korvel_sim_fault_refuse_send(1000);
    session_.Prompts().QueueFiles({file});
    Click(ui::kRestoreCommand);
    korvel_sim_fault_refuse_send(0);
    EXPECT_EQ(EntryOf(0, kG2Slot).type, model::KeyActionType::Default);
    EXPECT_TRUE(ApplyEnabled());
    // Counted over the whole test: one message for the switch and one for the restore.
    EXPECT_EQ(session_.Prompts().Texts().size(), 2u);
    EXPECT_EQ(session_.Prompts().AskedUnderLock(), 0);
}

TEST_F(ProfileCommands,
       WithTheLightingSwitchOnDefaultRestoresTheLightingAndReselectingSwitchesOff) {
    Click(1136);
    // Differs from the default record's rate of 0, so the reset shows on the rate buttons further
    // down.
    Click(ui::kReportRateIds[3]);
    const auto settingsFile = platform::Paths().perUserSettingsFile;
    ASSERT_EQ(model::SetLightingSwitch(settingsFile, true), 1);
    // The switch was changed in the settings file and not through the window, so the window is
    // told to reload before Default is clicked.
    Click(ui::kCommandReloadLighting);
    const auto otherProfiles = [] {
        auto lighting = Area(KORVEL_SIM_AREA_LIGHTING);
        // Blanks the second record, that of profile 1, which Default changes. What remains must be
        // equal before and after, or another profile was touched.
        std::fill_n(lighting.begin() + model::kLightingRecordSize, model::kLightingRecordSize, 0);
        return lighting;
    };
    const auto before = otherProfiles();

    session_.Prompts().QueueAnswers({PromptAnswer::Yes});
    Click(ui::kDefaultId);
    const auto record = Area(KORVEL_SIM_AREA_LIGHTING);
    const auto expected = model::DefaultLightingRecord();
    EXPECT_TRUE(
        std::equal(expected.begin(), expected.end(), record.begin() + model::kLightingRecordSize));
    EXPECT_EQ(otherProfiles(), before);
    EXPECT_TRUE(Selected(ui::kReportRateIds[0]));
    EXPECT_FALSE(Selected(ui::kReportRateIds[3]));

    // The active profile's button again: the lighting switch goes off, no switch is sent.
    korvel_sim_clear_command_log();
    Click(1136);
    // Read from the settings file, so the switch must have been stored as off and not just shown
    // as off.
    EXPECT_FALSE(model::ReadLightingSwitch(settingsFile));
    EXPECT_EQ(CommandsSent(4), 0);
}
