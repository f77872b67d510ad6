// Sending the key store to the simulated keyboard and reading it back, checked in the keyboard's
// memory.
#include <filesystem>
#include <mutex>
#include <random>

#include <unistd.h>

#include <gtest/gtest.h>

#include "korvel/korvel_sim.h"
#include "lang/LanguageTables.h"
#include "model/KeyStoreTransfer.h"
#include "model/MacroBlock.h"
#include "model/ProfileFile.h"
#include "platform/LittleEndian.h"
#include "platform/StoreLocks.h"
#include "tests/support/KeyStoreTestSupport.h"
#include "tests/support/SimKeyboardSession.h"
#include "ui/notices/ResultNotices.h"

namespace rx::model {
namespace {

using Bytes = std::vector<std::uint8_t>;
using rx::test::SimKeyboard;

constexpr int kLeftCtrlPosition = 79;  // in the keyboard's default matrix

KeyEntry Entry(KeyActionType type, std::uint32_t value) {
    KeyEntry entry;
    entry.type = type;
    entry.value = value;
    return entry;
}

// Actions alternate between press and release of key 30, starting with a press, and their first
// field grows by 10. Three actions give press at 0, release at 10, press at 20, so an odd count
// ends on a press.
MacroRecord Macro(std::uint16_t id, std::u16string_view name, int actions) {
    MacroRecord macro;
    macro.SetId(id);
    macro.SetName(name);
    macro.SetCycles(1);
    for (int i = 0; i < actions; ++i) {
        EXPECT_EQ(macro.AppendAction({static_cast<std::uint32_t>(10 * i), 30,
                                      i % 2 ? KeyDirection::Release : KeyDirection::Press}),
                  1);
    }
    return macro;
}

// The simulated keyboard is shared by the whole process, while the store, keyboard state and
// prompt are new for each test. SetUp therefore resets the simulator first and only then copies
// its default matrix and settings into keyboard_; a test that resets it again must reload the
// settings block.
class KeyStoreSend : public ::testing::Test {
  protected:
    void SetUp() override {
        rx::test::InstallTestLanguage();
        sim_.Reset(4);
        defaults_ = sim_.Area(KORVEL_SIM_AREA_DEFAULT_MATRIX);
        // Taken before any send, as the reference for matrices that must stay untouched.
        factoryMatrices_ = sim_.Area(KORVEL_SIM_AREA_KEY_MATRICES);
        // A span of fixed extent requires a vector of exactly that size; any other length is
        // undefined behaviour.
        keyboard_.SetDefaultMatrix(std::span<const std::uint8_t, kMatrixSize>(defaults_));
        keyboard_.SetSettingsBlock(
            std::span<const std::uint8_t, 44>(sim_.Area(KORVEL_SIM_AREA_SETTINGS)));
        // The process id keeps test processes running side by side from using the same file.
        file_ = std::filesystem::temp_directory_path() /
                ("rx-keystore-send-" + std::to_string(::getpid()) + ".vnp");
    }
    void TearDown() override {
        std::filesystem::remove(file_);
        // Plugs the keyboard back in for the next test, even when an ASSERT ended this one early.
        korvel_sim_set_plugged(1);
        // No prompt may be asked while the key store lock is held. Send meets this by closing its
        // locked block before it shows the notice.
        EXPECT_EQ(prompt_.AskedUnderLock(), 0);
    }

    // As the program sends: under the key store lock, and the notice shown after it.
    SendOutcome Send(SendScope scope) {
        // Declared outside the locked block because the notice in it is needed after the lock is
        // released.
        SendOutcome outcome;
        {
            std::lock_guard lock(platform::KeyStoreLock());
            outcome = SendKeyStore(store_, scope, keyboard_, sim_.Exchange());
        }
        ui::ShowSendNotice(platform::CurrentPrompt(), skin::GetLanguageIndex(), outcome.notice);
        return outcome;
    }
    DeviceKeyCode Written(int profile, int position) {
        // The three matrices lie back to back, so profile 2 starts at 2 * kMatrixSize. The local
        // copy has to outlive the span taken from it.
        const Bytes matrices = sim_.Area(KORVEL_SIM_AREA_KEY_MATRICES);
        return MatrixCodeAt(std::span<const std::uint8_t, kMatrixSize>(
                                matrices.data() + profile * kMatrixSize, kMatrixSize),
                            position);
    }
    DeviceKeyCode Default(int position) {
        return MatrixCodeAt(std::span<const std::uint8_t, kMatrixSize>(defaults_), position);
    }
    // Returns the first position whose default is this code. If there is none, the failure is
    // recorded but the test goes on with position 0.
    int PositionOf(DeviceKeyCode code) {
        for (int k = 0; k < kMatrixPositions; ++k) {
            if (Default(k) == code) {
                return k;
            }
        }
        ADD_FAILURE() << "no such default code";
        return 0;
    }
    std::vector<int> LoggedCommands() {
        std::vector<int> commands;
        std::uint8_t report[KORVEL_SIM_REPORT_SIZE];
        for (int i = 0; i < korvel_sim_command_count(); ++i) {
            korvel_sim_command_report(static_cast<std::uint32_t>(i), report);
            // Byte 3 of a report holds the command number, the only part the tests compare.
            commands.push_back(report[3]);
        }
        return commands;
    }
    // A store touching every action type the keyboard can hold, in all three profiles.
    void FillStore() {
        // A failed ASSERT here leaves only FillStore; the calling test carries on with the store
        // as it is.
        ASSERT_EQ(store_.SetMacros({Macro(1, u"one", 2), Macro(2, u"two", 3)}), 1);
        store_.SetEntry(0, 30, Entry(KeyActionType::SingleKey, 48));
        store_.SetEntry(0, 29, Entry(KeyActionType::SingleKey, 304));
        store_.SetEntry(0, 48, Entry(KeyActionType::LaunchProgram, 0));
        // Texts are keyed by page * 512 + slot, so 48 means slot 48 of page 0.
        store_.SetText(48, u"/usr/bin/true");
        store_.SetEntry(1, 30, Entry(KeyActionType::Macro, 2));
        store_.SetEntry(1, 48, Entry(KeyActionType::Multimedia, 7));
        store_.SetEntry(2, 48, Entry(KeyActionType::Disabled, 0));
        store_.SetEntry(2, 256, Entry(KeyActionType::StopMacro, 0));
        store_.SetEntry(2, 30, Entry(KeyActionType::Function, 4));
    }

    SimKeyboard& sim_ = SimKeyboard::Instance();
    rx::test::RecordingPrompt prompt_;
    KeyboardState keyboard_;
    KeyStore store_;
    Bytes defaults_;
    Bytes factoryMatrices_;
    std::filesystem::path file_;
};

TEST_F(KeyStoreSend, AllProfilesWritesEveryMatrixAndTheBlockBetweenBeginAndEnd) {
    FillStore();
    // Drops whatever was logged before, so that the command count covers this send alone.
    korvel_sim_clear_command_log();
    ASSERT_EQ(Send(SendScope::AllProfiles).result, 1);

    const int g1 = PositionOf({6, 0xA2, 1});
    const struct {
        int profile;
        int position;
        DeviceKeyCode code;
    } changed[] = {
        {0, 0, {2, 2, 0x05}}, {0, kLeftCtrlPosition, {2, 2, 0xC0}},
        {1, 0, {5, 1, 1}},    {1, 1, {3, 0xE2, 0}},
        {2, 1, {0, 0, 0}},    {2, g1, {5, 2, 0}},
        {2, 0, {5, 5, 4}},
    };
    for (int profile = 0; profile < 3; ++profile) {
        for (int k = 0; k < kMatrixPositions; ++k) {
            // Every position is compared, so a stray write to a key that was not assigned fails as
            // well.
            DeviceKeyCode expected = Default(k);
            for (const auto& c : changed) {
                if (c.profile == profile && c.position == k) {
                    expected = c.code;
                }
            }
            EXPECT_EQ(Written(profile, k), expected) << "profile " << profile << " position " << k;
        }
    }
    // Built with names. The 60 bytes are 16 + 2 * 2 for the head, 4 + 8 and 4 + 12 for the macros
    // with 2 and 3 actions, and 6 for each three-letter name.
    const Bytes block = BuildMacroBlock(store_.Macros(), true);
    const Bytes area = sim_.Area(KORVEL_SIM_AREA_MACRO);
    // The area is larger than the block, so only its beginning is compared.
    EXPECT_EQ(Bytes(area.begin(), area.begin() + block.size()), block);
    EXPECT_EQ(korvel_sim_begin_count(), 1);
    EXPECT_EQ(korvel_sim_end_count(), 1);
    const std::vector<int> commands = LoggedCommands();
    // One begin, two macro reports, 21 matrix reports (seven for each profile) and one end make
    // 25. The macro block goes out before the matrices, which is why the first matrix command is
    // at index 3.
    ASSERT_EQ(commands.size(), 1u + 2 + 21 + 1);  // the 60-byte block takes two reports
    EXPECT_EQ(commands.front(), 1);
    EXPECT_EQ(commands[1], 10);
    EXPECT_EQ(commands[3], 8);
    EXPECT_EQ(commands.back(), 2);
    EXPECT_TRUE(prompt_.Texts().empty());
}

TEST_F(KeyStoreSend, CurrentProfileWritesOnlyThatMatrix) {
    const std::uint8_t profile = 2;
    // Byte 10 of the settings is the current profile. It changes after SetUp gave keyboard_ its
    // copy, so the send has to learn of profile 2 from the keyboard itself.
    korvel_sim_write_area(KORVEL_SIM_AREA_SETTINGS, 10, &profile, 1);
    // A decoy: if profile 0 were sent too, this entry would make its matrix differ from the
    // factory one.
    store_.SetEntry(0, 30, Entry(KeyActionType::Disabled, 0));
    store_.SetEntry(2, 30, Entry(KeyActionType::SingleKey, 48));
    ASSERT_EQ(Send(SendScope::CurrentProfile).result, 1);
    EXPECT_EQ(Written(2, 0), (DeviceKeyCode{2, 2, 0x05}));
    const Bytes matrices = sim_.Area(KORVEL_SIM_AREA_KEY_MATRICES);
    EXPECT_EQ(Bytes(matrices.begin(), matrices.begin() + 2 * kMatrixSize),
              Bytes(factoryMatrices_.begin(), factoryMatrices_.begin() + 2 * kMatrixSize));
}

TEST_F(KeyStoreSend, ReadingTheKeyboardBackGivesTheSameAssignments) {
    // Macro entries survive the round trip only because the ids 1 and 2 equal list position plus
    // one. Entry value 2 is sent as position 1 and read back as 2.
    FillStore();
    ASSERT_EQ(Send(SendScope::AllProfiles).result, 1);
    ASSERT_EQ(ReadKeyboardToFile(file_, keyboard_, sim_.Exchange()), 1);
    KeyStore read;
    ASSERT_EQ(LoadKeyStore(file_, read), 1);
    for (int page = 0; page < 3; ++page) {
        for (int slot = 0; slot < kEntriesPerPage; ++slot) {
            KeyEntry expected = store_.Entry(page, slot);
            if (expected.type == KeyActionType::LaunchProgram) {
                expected = {};  // sent as the key's own code, read back as Default
            }
            // The reader tags the G-key slots 256 to 273 on each page and leaves the parameter 0
            // elsewhere, whatever the sent store held there.
            expected.parameter = slot >= 256 && slot < 274 ? GKeyTag(slot - 256) : 0;
            EXPECT_EQ(read.Entry(page, slot), expected) << page << "/" << slot;
        }
    }
    EXPECT_FALSE(read.Text(48).has_value());
    ASSERT_EQ(read.Macros().size(), 2u);
    EXPECT_EQ(read.Macros()[1].Name(), u"two");
    EXPECT_EQ(read.Macros()[1].Id(), 2);
    EXPECT_EQ(read.Macros()[1].ActionCount(), 3u);
    EXPECT_EQ(read.Macros()[1].Action(2), store_.Macros()[1].Action(2));
}

TEST_F(KeyStoreSend, MacrosBeyondTheMacroSpaceSendNothing) {
    sim_.Reset(1);  // 128 bytes
    // keyboard_ still holds the settings from SetUp with the larger macro space, so they are
    // loaded again after the reset.
    keyboard_.SetSettingsBlock(
        std::span<const std::uint8_t, 44>(sim_.Area(KORVEL_SIM_AREA_SETTINGS)));
    ASSERT_EQ(store_.SetMacros({Macro(1, u"m", 27)}), 1);  // 16 + 2 + 4 + 108 = 130 without names
    korvel_sim_clear_command_log();
    const SendOutcome refused = Send(SendScope::AllProfiles);
    EXPECT_EQ(refused.result, 0);
    EXPECT_EQ(refused.notice, SendNotice::MacrosTooLong);
    // The size is checked before anything goes out; not even begin is sent.
    EXPECT_EQ(korvel_sim_command_count(), 0);
    const auto shown = prompt_.Requests();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, rx::test::kTooLongText);
    EXPECT_TRUE(shown[0].topMost);

    KeyboardState unread;  // no settings block yet: a macro space of 0
    // SendKeyStore is called directly because Send works with keyboard_. The lock is taken here as
    // Send would take it, and no notice is shown while it is held.
    std::lock_guard lock(platform::KeyStoreLock());
    const SendOutcome outcome =
        SendKeyStore(store_, SendScope::AllProfiles, unread, sim_.Exchange());
    EXPECT_EQ(outcome.result, 0);
    EXPECT_EQ(outcome.notice, SendNotice::MacrosTooLong);
}

TEST_F(KeyStoreSend, NamesThatDoNotFitAreLeftOut) {
    sim_.Reset(1);
    keyboard_.SetSettingsBlock(
        std::span<const std::uint8_t, 44>(sim_.Area(KORVEL_SIM_AREA_SETTINGS)));
    // 122 bytes, 162 with the name
    ASSERT_EQ(store_.SetMacros({Macro(1, u"a name of twenty chr", 25)}), 1);
    // 122 bytes fit into the 128 available and 162 do not, so the macros go out without names.
    // That counts as success, and the notice is the only sign of the loss.
    const SendOutcome outcome = Send(SendScope::AllProfiles);
    EXPECT_EQ(outcome.result, 1);
    EXPECT_EQ(outcome.notice, SendNotice::NamesLeftOut);
    const Bytes area = sim_.Area(KORVEL_SIM_AREA_MACRO);
    // Bytes 2 and 3 hold the length of the block, here the one without the 40 bytes of the name.
    EXPECT_EQ(GetLe16(area, 2), 122);
    EXPECT_EQ(GetLe16(area, 6), 0);
    const auto shown = prompt_.Requests();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, rx::test::kSpaceTightText);
    EXPECT_TRUE(shown[0].topMost);

    ASSERT_EQ(ReadKeyboardToFile(file_, keyboard_, sim_.Exchange()), 1);
    KeyStore read;
    ASSERT_EQ(LoadKeyStore(file_, read), 1);
    ASSERT_EQ(read.Macros().size(), 1u);
    // With no name in the block, the reader makes one up from the macro's number.
    EXPECT_EQ(read.Macros()[0].Name(), u"Macro 1");
}

TEST_F(KeyStoreSend, RefusedBeginStillSendsTheRest) {
    store_.SetEntry(1, 30, Entry(KeyActionType::SingleKey, 48));
    korvel_sim_fault_status(0xFE, 3);  // begin refused on every attempt
    // A refused begin does not lower the result, which stays 1 as long as the writes get through.
    EXPECT_EQ(Send(SendScope::AllProfiles).result, 1);
    EXPECT_EQ(Written(1, 0), (DeviceKeyCode{2, 2, 0x05}));
}

TEST_F(KeyStoreSend, WithoutKeyboardNothingIsReadOrWritten) {
    korvel_sim_set_plugged(0);
    EXPECT_EQ(Send(SendScope::AllProfiles).result, 0);
    // With the profile forgotten and the keyboard unplugged, there is nowhere to get the current
    // profile from, so both the read and the last send must fail.
    keyboard_.UnsetCurrentProfile();
    EXPECT_EQ(ReadKeyboardToFile(file_, keyboard_, sim_.Exchange()), 0);
    // A failed read must not leave an empty or partial backup behind.
    EXPECT_FALSE(std::filesystem::exists(file_));
    EXPECT_EQ(Send(SendScope::CurrentProfile).result, 0);
}

// A keyboard whose memory holds nonsense reads back as empty or Disabled entries.
TEST_F(KeyStoreSend, NonsenseFromTheKeyboardReadsAsDisabledOrNothing) {
    // The fixed seed gives the same bytes on each run, so a failure can be repeated.
    std::mt19937 random(11);
    Bytes matrices(3 * kMatrixSize);
    for (auto& b : matrices) {
        b = static_cast<std::uint8_t>(random());
    }
    sim_.SetArea(KORVEL_SIM_AREA_KEY_MATRICES, matrices);
    Bytes macro(512);
    for (auto& b : macro) {
        b = static_cast<std::uint8_t>(random());
    }
    // Written after the random fill, which would otherwise overwrite these fields. The length of
    // 0xFFFF tests that the reader limits itself to the real macro space.
    PutLe16(macro, 0, 0x55AA);
    PutLe16(macro, 2, 0xFFFF);  // larger than the macro space
    PutLe16(macro, 4, 0xFFFF);
    sim_.SetArea(KORVEL_SIM_AREA_MACRO, macro);

    ASSERT_EQ(ReadKeyboardToFile(file_, keyboard_, sim_.Exchange()), 1);
    KeyStore read;
    ASSERT_EQ(LoadKeyStore(file_, read), 1);
    // 100 is the most macros a store accepts; SetMacros refuses 101.
    EXPECT_LE(read.Macros().size(), 100u);
    for (int page = 0; page < 3; ++page) {
        for (int slot = 0; slot < kEntriesPerPage; ++slot) {
            const KeyActionType type = read.Entry(page, slot).type;
            // LaunchProgram and TextBlock have no matrix code of their own, so no bytes from a
            // keyboard may decode to them.
            EXPECT_TRUE(type != KeyActionType::LaunchProgram && type != KeyActionType::TextBlock &&
                        static_cast<int>(type) <= 8);
        }
    }
}

}  // namespace
}  // namespace rx::model
