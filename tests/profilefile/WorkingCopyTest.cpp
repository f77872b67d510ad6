// The working copy and the profile switch against the simulated keyboard.
#include "model/WorkingCopy.h"

#include <mutex>

#include <gtest/gtest.h>

#include "korvel/korvel_sim.h"
#include "model/ProfileFile.h"
#include "platform/StoreLocks.h"
#include "tests/support/KeyStoreTestSupport.h"
#include "tests/support/SimKeyboardSession.h"
#include "tests/support/TestFiles.h"

namespace rx::model {
namespace {

using rx::test::SimKeyboard;

// Runs the functions on one store, one keyboard state and the simulated keyboard, which is a
// single instance shared by the tests of the process. SetUp therefore resets it, and TearDown
// plugs it back in after tests that unplugged it.
class WorkingCopy : public ::testing::Test {
  protected:
    void SetUp() override {
        rx::test::InstallTestLanguage();
        sim_.Reset(4);
        const auto defaults = sim_.Area(KORVEL_SIM_AREA_DEFAULT_MATRIX);
        // The span has a fixed extent, so the area must hold exactly kMatrixSize bytes.
        keyboard_.SetDefaultMatrix(std::span<const std::uint8_t, kMatrixSize>(defaults));
        // Profile 1: A sends B.
        const std::uint8_t b[] = {2, 2, 0x05};
        // Offset kMatrixSize is the start of the second matrix, that of profile 1. After a reload
        // these bytes appear as entry (1, 30) with value 48.
        korvel_sim_write_area(KORVEL_SIM_AREA_KEY_MATRICES, kMatrixSize, b, 3);
        // The result is a prefix, not a file: the folder of the file just written plus its name
        // without number and extension.
        colourPrefix_ =
            folder_.Write("UserDengColor_3.userd", "[PRESENTMODE]\nmode=4\n").parent_path() /
            "UserDengColor_";
    }
    void TearDown() override { korvel_sim_set_plugged(1); }
    int Reload() {
        return ReloadFromKeyboard(store_, keyboard_, sim_.Exchange(), userFolder_, colourPrefix_);
    }
    // Reads byte 10 of the settings from the keyboard itself, so a test can compare it with what
    // keyboard_ has cached.
    int ActiveProfile() { return sim_.Area(KORVEL_SIM_AREA_SETTINGS)[10]; }

    SimKeyboard& sim_ = SimKeyboard::Instance();
    rx::test::TempFolder folder_;
    rx::test::RecordingPrompt prompt_;
    // Initialised from folder_, so it must stay declared after it.
    std::filesystem::path userFolder_ = folder_.Path() / "RX07B_EN";
    std::filesystem::path colourPrefix_;
    KeyboardState keyboard_;
    KeyStore store_;
};

TEST_F(WorkingCopy, ReloadFillsTheWorkingCopyAndTheStore) {
    EXPECT_EQ(SaveWorkingCopy(store_, userFolder_), 0);  // no working copy yet
    EXPECT_FALSE(std::filesystem::exists(WorkingCopyPath(userFolder_)));

    ASSERT_EQ(Reload(), 1);
    EXPECT_EQ(store_.Entry(1, 30).type, KeyActionType::SingleKey);
    EXPECT_EQ(store_.Entry(1, 30).value, 48u);
    EXPECT_EQ(CheckProfileFile(WorkingCopyPath(userFolder_)), 1);
    for (int n = 0; n < 3; ++n) {
        EXPECT_TRUE(std::filesystem::exists(userFolder_ /
                                            ("UserDengColor_" + std::to_string(n) + ".userd")));
    }

    KeyEntry disabled;
    disabled.type = KeyActionType::Disabled;
    store_.SetEntry(2, 30, disabled);
    ASSERT_EQ(SaveWorkingCopy(store_, userFolder_), 1);
    // A fresh store, so the Disabled entry can come from the saved file alone.
    KeyStore saved;
    ASSERT_EQ(LoadKeyStore(WorkingCopyPath(userFolder_), saved), 1);
    EXPECT_EQ(saved.Entry(2, 30).type, KeyActionType::Disabled);
}

TEST_F(WorkingCopy, ReloadWithoutKeyboardEmptiesTheStore) {
    // Gives the store some content, so that the comparison with the empty image proves the failed
    // reload cleared it.
    store_.SetText(3, u"text");
    korvel_sim_set_plugged(0);
    EXPECT_EQ(Reload(), 0);
    EXPECT_EQ(store_.Serialise(), EmptySerialisedKeyStore());
}

TEST_F(WorkingCopy, SwitchSelectsTheProfileAndFoldsLargeNumbersToZero) {
    ASSERT_EQ(SwitchProfile(2, false, store_, keyboard_, sim_.Exchange(), userFolder_), 1);
    EXPECT_EQ(ActiveProfile(), 2);
    EXPECT_EQ(keyboard_.CachedProfile(), 2);
    // 5 becomes 0 and not 5 % 3 = 2. Profile 2 is active beforehand, so wrapping round or ignoring
    // the request would both be noticed.
    ASSERT_EQ(SwitchProfile(5, false, store_, keyboard_, sim_.Exchange(), userFolder_), 1);
    EXPECT_EQ(ActiveProfile(), 0);
    EXPECT_EQ(SwitchProfile(-1, false, store_, keyboard_, sim_.Exchange(), userFolder_), 1);
    EXPECT_EQ(ActiveProfile(), 0);

    korvel_sim_set_plugged(0);
    EXPECT_EQ(SwitchProfile(1, false, store_, keyboard_, sim_.Exchange(), userFolder_), 0);
    EXPECT_EQ(keyboard_.CachedProfile(), 0);  // a failed read changes nothing
}

// Whether it is read on demand or cached from a block the window read, the active profile byte
// follows one rule: 3 and above leave the profile unknown.
TEST_F(WorkingCopy, ActiveProfileByteOfThreeOrMoreLeavesTheProfileUnknown) {
    const struct {
        std::uint8_t byte;
        int profile;
    } cases[] = {{0, 0}, {2, 2}, {3, kProfileUnset}, {0xFF, kProfileUnset}};
    for (const auto& c : cases) {
        korvel_sim_write_area(KORVEL_SIM_AREA_SETTINGS, 10, &c.byte, 1);
        // Without this, CurrentProfile could answer from the value cached in the round before
        // instead of reading the byte just written.
        keyboard_.UnsetCurrentProfile();
        EXPECT_EQ(keyboard_.CurrentProfile(sim_.Exchange()), c.profile) << int(c.byte);
        std::array<std::uint8_t, device::kSettingsBlockSize> block{};
        block[10] = c.byte;
        keyboard_.SetCachedProfile(block);
        EXPECT_EQ(keyboard_.CachedProfile(), c.profile) << int(c.byte);
    }
}

TEST_F(WorkingCopy, DiscardingEditsRestoresTheWorkingCopy) {
    ASSERT_EQ(Reload(), 1);
    ASSERT_EQ(keyboard_.CurrentProfile(sim_.Exchange()), 0);
    // This is the unsaved edit. With true, the switch loads the file the reload wrote, which still
    // holds the single key.
    store_.SetEntry(1, 30, KeyEntry{});
    ASSERT_EQ(SwitchProfile(1, true, store_, keyboard_, sim_.Exchange(), userFolder_), 1);
    EXPECT_EQ(store_.Entry(1, 30).type, KeyActionType::SingleKey);
    EXPECT_EQ(ActiveProfile(), 1);
}

// A working copy that cannot be restored keeps the edits, and the keyboard stays where it was.
TEST_F(WorkingCopy, DiscardingEditsWithoutAWorkingCopyRefusesTheSwitch) {
    const struct {
        const char* name;
        const char* content;  // null: no working copy at all
    } cases[] = {{"missing", nullptr}, {"damaged", "not a key store"}};
    ASSERT_EQ(Reload(), 1);
    // Leaves profile 0 in the cache, the value CachedProfile must still give after each refused
    // switch.
    ASSERT_EQ(keyboard_.CurrentProfile(sim_.Exchange()), 0);
    // Set once for both cases: a refused switch leaves the store alone, so the edit lasts from one
    // case to the next.
    store_.SetEntry(1, 30, KeyEntry{});
    for (const auto& c : cases) {
        std::filesystem::remove(WorkingCopyPath(userFolder_));
        if (c.content) {
            // Must name the same file as WorkingCopyPath(userFolder_), or this case would test a
            // missing copy a second time.
            folder_.Write("RX07B_EN/$Profile0", c.content);
        }
        EXPECT_EQ(SwitchProfile(1, true, store_, keyboard_, sim_.Exchange(), userFolder_), 0)
            << c.name;
        EXPECT_EQ(store_.Entry(1, 30).type, KeyActionType::Default) << c.name;
        EXPECT_EQ(ActiveProfile(), 0) << c.name;
        EXPECT_EQ(keyboard_.CachedProfile(), 0) << c.name;
    }
}

}  // namespace
}  // namespace rx::model
