/*
 * Drives LightingModel through a real command exchange against a simulated keyboard, with its
 * files in a temporary folder. State lives in three places, the keyboard's memory, the user colour
 * files and what the model holds, and the tests check which of them change and in what order. They
 * usually prepare memory or files first, call LoadLighting, and then compare the model's state,
 * the logged commands and the files. Several tests make a command or a file fail to show that the
 * held state survives.
 */
#include "model/LightingModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "model/LightingSettings.h"
#include "model/LightingSwitch.h"
#include "platform/AppPaths.h"
#include "tests/support/FakeKeyboard.h"
#include "tests/support/TestFiles.h"

namespace rx::model {
namespace {

using rx::test::FakeKeyboard;
using rx::test::SentReport;
using rx::test::TempFolder;
using Bytes = std::vector<std::uint8_t>;

constexpr int kLedOfA = 31;
constexpr int kLedOfK = 38;
// These two are button numbers, not LED numbers; LedOfButton translates them, and neither has an
// LED.
constexpr int kButtonF1 = 52;
constexpr int kButtonHome = 68;

// The folder and the keyboard are declared before the model, so they are built before it and
// destroyed after it, and the paths and the exchange given to the model stay valid for its whole
// life.
class LightingModelTest : public ::testing::Test {
  protected:
    LightingModelTest()
        : model_(keyboard_.exchange(),
                 {folder_.Path() / "UserDengColor_", folder_.Path() / "qorb.ini"}) {
        keyboard_.AnswerFromMemory();
        // Failures should cost milliseconds, not seconds.
        keyboard_.exchange().SetTiming({.replyWaitMs = 50, .retryPauseMs = 1});
    }

    void OfferModes(std::initializer_list<std::uint8_t> modes) {
        // All places are cleared first, so a shorter list leaves no modes behind from an earlier,
        // longer one.
        std::fill_n(keyboard_.settings.begin() + kSettingsModesOffset, kSettingsModeCount, 0);
        std::copy(modes.begin(), modes.end(), keyboard_.settings.begin() + kSettingsModesOffset);
    }
    // Records lie one after another, 42 bytes for each profile, so profile 2 starts at byte 84.
    std::uint8_t* RecordOf(int profile) { return keyboard_.lighting.data() + profile * 42; }
    std::filesystem::path UserFile(int profile) const {
        return UserColourFilePath(folder_.Path() / "UserDengColor_", profile);
    }

    TempFolder folder_;
    FakeKeyboard keyboard_;
    LightingModel model_;
};

TEST_F(LightingModelTest, LoadDecodesEveryFieldOfTheProfilesRecord) {
    OfferModes({1, 7});
    // The values 0xA1 to 0xA5 mark bytes 8, 12 to 14 and 16, which no decoded field is expected to
    // show. The colour is at bytes 5 to 7, the reference colour at 9 to 11, the report rate at 15,
    // the mode-7 option at 18, the trigger at 19 and the second colour at 25 to 27.
    const Bytes record = {7,    9, 3,    255, 2,   10, 20, 30, 0xA1, 40, 50, 60, 0xA2, 0xA3,
                          0xA4, 7, 0xA5, 2,   1,   1,  0,  0,  0,    0,  0,  70, 80,   90,
                          5,    0, 100,  110, 120, 0,  0,  0,  0,    0,  0,  0,  0,    0};
    std::copy(record.begin(), record.end(), RecordOf(1));
    RecordOf(0)[0] = 3;  // another profile's record must not leak into the state

    ASSERT_EQ(model_.LoadLighting(1, LightingModel::UserSets::kSkip), 1);
    const LightingState& s = model_.State();
    EXPECT_EQ(s.mode, 7);
    EXPECT_EQ(s.brightness, 9);
    EXPECT_EQ(s.speed, 3);
    EXPECT_EQ(s.direction, 255);
    EXPECT_TRUE(s.multicolour);
    EXPECT_EQ(s.colour, RgbColour(10, 20, 30));
    EXPECT_EQ(s.referenceColour, RgbColour(40, 50, 60));
    EXPECT_EQ(s.reportRate, 3);  // 7 on the keyboard is held as 3
    EXPECT_EQ(s.colourChoice, 2);
    EXPECT_TRUE(s.modeSevenOption);
    // Trigger byte 19 holds 1, which selects B and clears A.
    EXPECT_FALSE(s.triggerA);
    EXPECT_TRUE(s.triggerB);
    EXPECT_EQ(s.secondColour, RgbColour(70, 80, 90));
    EXPECT_TRUE(s.secondMulticolour);
    EXPECT_EQ(s.thirdColour, RgbColour(100, 110, 120));
    EXPECT_FALSE(s.thirdMulticolour);
    // No qorb.ini has been written in this test, so the switch reads as off.
    EXPECT_FALSE(s.lightingEditMode);
    // Every record is held whole, uninterpreted bytes included.
    EXPECT_TRUE(std::equal(record.begin(), record.end(), model_.Record(1).begin()));
    EXPECT_EQ(model_.Record(0)[0], 3);
}

// Flags are changed only by byte values the model knows; for other values the flag from the
// previous load stays. This is why each case needs two loads, one to set a known state and one to
// apply the bytes under test.
TEST_F(LightingModelTest, OutOfRangeBytesLeaveTheHeldFlags) {
    struct Case {
        const char* what;
        std::uint8_t mode, sevenOption, trigger;
        bool sevenOptionAfter, triggerAAfter, triggerBAfter;
    };
    // Each case starts from a state with the mode-7 option off and trigger A set.
    const Case cases[] = {
        {"trigger 2 leaves both", 1, 0, 2, false, true, false},
        {"trigger 1 sets B only", 1, 0, 1, false, false, true},
        {"option read for mode 7", 7, 1, 0, true, true, false},
        {"option not read for mode 8", 8, 1, 0, false, true, false},
        {"option 5 ignored", 7, 5, 0, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The model is shared by all cases. The option byte is read only in mode 7, so the
        // resetting load must use mode 7; with another mode, the option switched on by the third
        // case would still be on in the fourth.
        RecordOf(0)[0] = 7;
        RecordOf(0)[18] = 0;
        RecordOf(0)[19] = 0;
        ASSERT_EQ(model_.LoadLighting(0, LightingModel::UserSets::kSkip), 1);
        RecordOf(0)[0] = c.mode;
        RecordOf(0)[18] = c.sevenOption;
        RecordOf(0)[19] = c.trigger;
        ASSERT_EQ(model_.LoadLighting(0, LightingModel::UserSets::kSkip), 1);
        EXPECT_EQ(model_.State().modeSevenOption, c.sevenOptionAfter);
        EXPECT_EQ(model_.State().triggerA, c.triggerAAfter);
        EXPECT_EQ(model_.State().triggerB, c.triggerBAfter);
        // The raw record takes every byte as it came, even where the decoded flags ignore it.
        EXPECT_EQ(model_.Record(0)[19], c.trigger);  // held as read
    }
}

TEST_F(LightingModelTest, LoadWithoutUserSetsReadsSettingsThenRecordsInsideBeginEnd) {
    OfferModes({1, 20});
    ASSERT_EQ(model_.LoadLighting(2, LightingModel::UserSets::kSkip), 1);
    // Command 3 reads the settings, 1 and 2 open and close the sequence, and each 5 reads one
    // profile's record.
    EXPECT_EQ(keyboard_.CommandSequence(), (Bytes{3, 1, 5, 5, 5, 2}));
    const auto reads = keyboard_.SentOf(5);
    for (int p = 0; p < 3; ++p) {
        EXPECT_EQ(reads[p].offset, p * 42);
        // A read asks for 56 bytes although a record has 42, so it also covers the start of what
        // follows; only the offsets move in steps of 42.
        EXPECT_EQ(reads[p].length, 56);
    }
    EXPECT_EQ(model_.Profile(), 2);
}

TEST_F(LightingModelTest, FailedSettingsReadEmptiesTheModeListAndStops) {
    OfferModes({1, 2, 20});
    // A successful load first fills the list with three modes, so that the zero count further down
    // shows a real clearing and not an untouched start.
    ASSERT_EQ(model_.LoadLighting(0, LightingModel::UserSets::kSkip), 1);
    ASSERT_EQ(model_.Modes().Count(), 3);
    RecordOf(0)[1] = 13;
    keyboard_.ClearSent();
    keyboard_.refusedCommand = 3;

    EXPECT_EQ(model_.LoadLighting(0, LightingModel::UserSets::kLoad), -1);
    EXPECT_EQ(model_.Modes().Count(), 0);
    EXPECT_EQ(model_.Modes().IndexOfMode(1), -1);
    EXPECT_TRUE(std::all_of(model_.SettingsBlock().begin() + 12, model_.SettingsBlock().end(),
                            [](std::uint8_t b) { return b == 0; }));
    EXPECT_EQ(keyboard_.CommandSequence(), (Bytes{3, 3, 3}));  // retried, then nothing else
    // Brightness 13 is waiting in the keyboard's memory, but the load stopped before any record
    // was read.
    EXPECT_NE(model_.State().brightness, 13);
}

TEST_F(LightingModelTest, FailedRecordReadKeepsTheHeldRecord) {
    RecordOf(1)[1] = 5;
    ASSERT_EQ(model_.LoadLighting(1, LightingModel::UserSets::kSkip), 1);
    // The keyboard now holds 6 while the model holds 5, so a 5 after the failed load can only be
    // the old value.
    RecordOf(1)[1] = 6;
    keyboard_.silentCommand = 5;
    EXPECT_EQ(model_.LoadLighting(1, LightingModel::UserSets::kSkip), device::kResultNoReply);
    EXPECT_EQ(model_.State().brightness, 5);
    EXPECT_EQ(model_.Record(1)[1], 5);
    EXPECT_EQ(keyboard_.CommandSequence().back(), 2);  // the sequence is still closed
}

TEST_F(LightingModelTest, ModeListTranslatesBetweenListIndexAndMode) {
    struct Case {
        std::vector<std::uint8_t> offered;  // the 32 mode places, gaps as 0
        std::vector<int> listed;
    };
    // A mode in the last of the 32 places shows that the whole area is searched and that the
    // search does not end at the first gap.
    std::vector<std::uint8_t> lastPlace(32, 0);
    lastPlace[31] = 9;
    const Case cases[] = {
        {{1, 6, 20}, {1, 6, 20}},
        {{0, 3, 0, 0, 5, 0, 18}, {3, 5, 18}},
        {lastPlace, {9}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        std::array<std::uint8_t, device::kSettingsBlockSize> block{};
        std::copy(c.offered.begin(), c.offered.end(), block.begin() + kSettingsModesOffset);
        const LightingModeList list = LightingModeList::FromSettingsBlock(block);
        ASSERT_EQ(list.Count(), static_cast<int>(c.listed.size()));
        for (int i = 0; i < list.Count(); ++i) {
            // Gaps take no index: places 0, 3, 0, 0, 5, 0, 18 give mode 3 at index 0, mode 5 at
            // index 1 and mode 18 at index 2.
            EXPECT_EQ(list.ModeAt(i), c.listed[i]);
            EXPECT_EQ(list.IndexOfMode(c.listed[i]), i);
        }
        // An index just past the end or below zero gives -1, and so does a mode that is not
        // offered. Mode 0 is looked up as well because 0 marks an empty place and must not be
        // found as a mode.
        EXPECT_EQ(list.ModeAt(list.Count()), -1);
        EXPECT_EQ(list.ModeAt(-1), -1);
        EXPECT_EQ(list.IndexOfMode(4), -1);
        EXPECT_EQ(list.IndexOfMode(0), -1);
    }
    OfferModes({1, 6, 20});
    ASSERT_EQ(model_.LoadLighting(0, LightingModel::UserSets::kSkip), 1);
    EXPECT_EQ(model_.Modes().Count(), 3);
    EXPECT_EQ(model_.Modes().IndexOfMode(6), 1);
    EXPECT_TRUE(model_.Modes().OffersUserColourMode());
}

TEST(LightingModeList, NamesComeFromSectionModeInListOrder) {
    TempFolder folder;
    // The program paths are shared by the whole process, so they are saved here and put back
    // before the result is checked; otherwise later tests would look in this temporary folder.
    const platform::AppPaths saved = platform::Paths();
    platform::AppPaths paths = saved;
    paths.programFolder = folder.Path();
    platform::SetPaths(paths);
    folder.Write("Lang0409.ini", "[MODE]\n1=Wave\n20=User colours\n6=Still\n");
    std::array<std::uint8_t, device::kSettingsBlockSize> block{};
    block[kSettingsModesOffset] = 20;
    block[kSettingsModesOffset + 2] = 6;
    block[kSettingsModesOffset + 3] = 9;
    const auto names = LightingModeList::FromSettingsBlock(block).Names(0);
    platform::SetPaths(saved);
    // The order is that of the settings block, 20, 6, 9, not that of the file. Mode 9 has no line
    // in the section and gets the error text.
    EXPECT_EQ(names, (std::vector<std::u16string>{u"User colours", u"Still", u"#Error"}));
}

TEST_F(LightingModelTest, FieldWriteIsBeginOneCommandSixEnd) {
    ASSERT_EQ(model_.WriteLightingField(2, kReportRateOffset, Bytes{3}), 1);
    ASSERT_EQ(keyboard_.CommandSequence(), (Bytes{1, 6, 2}));
    const SentReport write = keyboard_.SentOf(6).front();
    EXPECT_EQ(write.offset, 2 * 42 + 15);
    EXPECT_EQ(write.data, Bytes{3});
    // Profile 2 starts at 84 and the report rate is byte 15 of the record, which makes 99.
    EXPECT_EQ(keyboard_.lighting[99], 3);
    EXPECT_EQ(model_.Record(2)[15], 3);
}

TEST_F(LightingModelTest, ColourChangeIsTwoWritesInOneSequence) {
    ASSERT_EQ(model_.WriteColour(1, RgbColour(11, 22, 33)), 1);
    ASSERT_EQ(keyboard_.CommandSequence(), (Bytes{1, 6, 6, 2}));
    const auto writes = keyboard_.SentOf(6);
    EXPECT_EQ(writes[0].offset, 42 + 4);
    // Byte 4 is the multicolour setting. It is set to 0 before the three colour bytes are sent, so
    // the chosen colour replaces multicolour.
    EXPECT_EQ(writes[0].data, Bytes{0});
    EXPECT_EQ(writes[1].offset, 42 + 5);
    EXPECT_EQ(writes[1].data, (Bytes{11, 22, 33}));
}

TEST_F(LightingModelTest, DefaultRecordIsWrittenAsOneField) {
    ASSERT_EQ(model_.WriteDefaultLighting(1), 1);
    const auto writes = keyboard_.SentOf(6);
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].offset, 42);
    Bytes expected = {0x01, 0x08, 0x04, 0x00, 0xFF, 0xFF, 0xFF, 0xFF};
    // The default covers 35 of the record's 42 bytes; the last seven are not part of the write.
    expected.resize(35, 0);
    EXPECT_EQ(writes[0].data, expected);
}

TEST_F(LightingModelTest, RefusedOrInvalidWritesLeaveTheHeldRecord) {
    keyboard_.refusedCommand = 6;
    EXPECT_EQ(model_.WriteLightingField(0, kBrightnessOffset, Bytes{12}), device::kResultRefusedFF);
    EXPECT_EQ(model_.Record(0)[1], 0);
    EXPECT_EQ(keyboard_.CommandSequence().front(), 1);
    // The closing command is sent even though the write inside was refused, so the keyboard is not
    // left in an open sequence.
    EXPECT_EQ(keyboard_.CommandSequence().back(), 2);

    keyboard_.ClearSent();
    EXPECT_EQ(model_.WriteLightingField(3, 0, Bytes{1}), device::kResultBadProfile);
    EXPECT_EQ(model_.WriteLightingField(-1, 0, Bytes{1}), device::kResultBadProfile);
    // Two bytes from offset 41 would end at 43, beyond the 42-byte record. Such arguments are
    // refused before the opening command, which is why nothing at all is sent.
    EXPECT_EQ(model_.WriteLightingField(0, 41, Bytes{1, 2}), device::kResultBadArgument);
    EXPECT_EQ(model_.WriteLightingField(0, 42, Bytes{1}), device::kResultBadArgument);
    EXPECT_EQ(model_.WriteLightingField(0, 0, Bytes{}), device::kResultBadArgument);
    EXPECT_TRUE(keyboard_.Sent().empty());
}

TEST_F(LightingModelTest, KeyColourTableGoesOutAs126EntriesInSevenChunks) {
    UserColourFile file(UserFile(2));
    for (int led = 0; led < kLedCount; ++led) {
        // Each LED gets a colour of its own, so an entry that lands in the wrong place shows up in
        // the comparison below.
        ASSERT_EQ(file.SaveKeyColour(0, led, RgbColour(led, 255 - led, 7), false), 1);
    }
    OfferModes({20});
    keyboard_.settings[kSettingsActiveProfileOffset] = 2;
    ASSERT_EQ(model_.LoadLighting(2, LightingModel::UserSets::kLoad), 1);
    const auto chunks = keyboard_.SentOf(17);
    ASSERT_EQ(chunks.size(), 7u);
    std::size_t entries = 0;
    for (std::size_t i = 0; i < chunks.size(); ++i) {
        // Profile 2's table starts at 1024. Its 126 entries of 3 bytes make 378 bytes, which is
        // seven chunks of 54, or 18 whole entries in each, so no colour is split between two
        // reports.
        EXPECT_EQ(chunks[i].offset, 2 * 512 + i * 54);
        EXPECT_EQ(chunks[i].length, 54);
        entries += chunks[i].data.size() / 3;
    }
    EXPECT_EQ(entries, 126u);
    // Every LED of a key carries its colour from the file; LEDs of no key stay black.
    for (int led = 0; led < kLedCount; ++led) {
        const std::uint8_t* entry = keyboard_.colours.data() + 2 * 512 + led * 3;
        const Colour sent = RgbColour(entry[0], entry[1], entry[2]);
        // RgbColour gives 0 for black, the value expected for LEDs that belong to no key.
        EXPECT_EQ(sent, IsKeyLed(led) ? RgbColour(led, 255 - led, 7) : 0u) << led;
        EXPECT_EQ(model_.KeyColour(2, led), sent) << led;
    }
}

TEST_F(LightingModelTest, LoadWithUserSetsReadsNamesAndCurrentSet) {
    UserColourFile file(UserFile(1));
    // Set 4 is used because a model that ignored the stored choice and took set 0 would fail the
    // checks below.
    ASSERT_EQ(file.SetCurrentUserSet(4), 1);
    ASSERT_EQ(file.SetUserSetName(4, u"Fire"), 1);
    ASSERT_EQ(file.SaveUserSetTools(4, {kToolBaseColour, RgbColour(0, 0, 200), RgbColour(1, 2, 3)}),
              1);
    ASSERT_EQ(file.SaveKeyColour(4, kLedOfA, RgbColour(9, 9, 9), false), 1);
    ASSERT_EQ(file.SaveKeyColour(4, kGKeysLed, RgbColour(8, 8, 8), true), 1);
    OfferModes({1, 20});

    ASSERT_EQ(model_.LoadLighting(1, LightingModel::UserSets::kLoad), 1);
    // The colour table opens and closes its own sequence inside the one begun for the records, so
    // there are two openings in a row, and the colours go out before the records are read.
    EXPECT_EQ(keyboard_.CommandSequence(),
              (Bytes{3, 1, 1, 17, 17, 17, 17, 17, 17, 17, 2, 5, 5, 5, 2}));
    EXPECT_EQ(model_.UserSetNames()[4], u"Fire");
    // A set without a stored name is shown by its number.
    EXPECT_EQ(model_.UserSetNames()[0], u"0");
    EXPECT_EQ(model_.CurrentUserSet(), 4);
    EXPECT_EQ(model_.Tools().tool, kToolBaseColour);
    EXPECT_EQ(model_.Tools().baseColour, RgbColour(0, 0, 200));
    EXPECT_EQ(model_.KeyColour(1, kLedOfA), RgbColour(9, 9, 9));
    EXPECT_FALSE(model_.BaseFlag(1, kLedOfA));
    EXPECT_EQ(model_.KeyColour(1, kGKeysLed), RgbColour(8, 8, 8));
    // A key the file does not mention gets red and counts as painted with the base colour, so it
    // will follow later changes of that colour.
    EXPECT_EQ(model_.KeyColour(1, kLedOfK), RgbColour(255, 0, 0));  // missing entry
    EXPECT_TRUE(model_.BaseFlag(1, kLedOfK));
}

TEST_F(LightingModelTest, KeyboardWithoutUserColourModeReadsNoUserFile) {
    ASSERT_EQ(UserColourFile(UserFile(0)).SetUserSetName(0, u"Unread"), 1);
    OfferModes({1, 2, 3});
    ASSERT_EQ(model_.LoadLighting(0, LightingModel::UserSets::kLoad), 1);
    // The name stays empty although the file holds one: mode 20 is not offered, so the file is not
    // opened and not even the default name is filled in.
    EXPECT_EQ(model_.UserSetNames()[0], u"");
    EXPECT_TRUE(keyboard_.SentOf(17).empty());
}

TEST_F(LightingModelTest, KeysWithoutAnLedSendNothing) {
    ASSERT_FALSE(HasLed(LedOfButton(kButtonF1)));
    ASSERT_FALSE(HasLed(LedOfButton(kButtonHome)));
    // Besides the two keys without an LED, the numbers just outside the range 0 to 125 are tried.
    // All return 0, which here means nothing to do, and neither a report nor a file results.
    for (int led : {LedOfButton(kButtonF1), LedOfButton(kButtonHome), -1, 126}) {
        EXPECT_EQ(model_.WriteKeyColour(0, led, RgbColour(1, 2, 3)), 0);
        EXPECT_EQ(model_.PaintKey(led), 0);
    }
    EXPECT_TRUE(keyboard_.Sent().empty());
    EXPECT_FALSE(std::filesystem::exists(UserFile(0)));
}

// PaintKey uses the colour of the current tool and remembers whether it was the base colour. A
// later SetBaseColour recolours the keys with that flag and leaves the others alone.
TEST_F(LightingModelTest, PaintedKeysFollowTheBaseColourOnlyWithTheBaseTool) {
    OfferModes({20});
    ASSERT_EQ(model_.LoadLighting(1, LightingModel::UserSets::kLoad), 1);
    ASSERT_EQ(model_.SetSecondColour(RgbColour(0, 255, 0)), 1);
    ASSERT_EQ(model_.SetBaseColour(RgbColour(0, 0, 255)), 1);

    ASSERT_EQ(model_.SetTool(kToolBaseColour), 1);
    keyboard_.ClearSent();
    ASSERT_EQ(model_.PaintKey(kLedOfA), 1);
    EXPECT_EQ(keyboard_.CommandSequence(), (Bytes{1, 17, 2}));
    // Profile 1's table starts at 512 and LED 31 is 93 bytes into it, so the entry is at 605.
    EXPECT_EQ(keyboard_.SentOf(17)[0].offset, 512 + kLedOfA * 3);
    EXPECT_EQ(keyboard_.SentOf(17)[0].data, (Bytes{0, 0, 255}));
    ASSERT_EQ(model_.SetTool(kToolSecondColour), 1);
    ASSERT_EQ(model_.PaintKey(kLedOfK), 1);
    EXPECT_EQ(model_.KeyColour(1, kLedOfK), RgbColour(0, 255, 0));

    // Key A was painted with the base tool and follows the change; key K was painted with the
    // second colour and keeps it.
    ASSERT_EQ(model_.SetBaseColour(RgbColour(200, 100, 0)), 1);
    EXPECT_EQ(model_.KeyColour(1, kLedOfA), RgbColour(200, 100, 0));
    EXPECT_EQ(model_.KeyColour(1, kLedOfK), RgbColour(0, 255, 0));
    const std::uint8_t* onKeyboard = keyboard_.colours.data() + 512 + kLedOfA * 3;
    EXPECT_EQ(RgbColour(onKeyboard[0], onKeyboard[1], onKeyboard[2]), RgbColour(200, 100, 0));

    // The file keeps all of it for the next load.
    const UserColourFile file(UserFile(1));
    // The stored form is red, green, blue and then the base flag: 1 for key A, 0 for key K.
    EXPECT_EQ(FormatKeyColour(file.KeyColour(0, kLedOfA)), u"200,100,0,1");
    EXPECT_EQ(FormatKeyColour(file.KeyColour(0, kLedOfK)), u"0,255,0,0");
    const UserSetTools tools = file.ReadUserSetTools(0);
    EXPECT_EQ(tools.tool, kToolSecondColour);
    EXPECT_EQ(tools.baseColour, RgbColour(200, 100, 0));
    EXPECT_EQ(tools.secondColour, RgbColour(0, 255, 0));
}

TEST_F(LightingModelTest, BaseFlagsFollowTheReferenceColourOfEachProfile) {
    UserColourFile file(UserFile(1));
    // Both saved flags are the opposite of what the colours call for, so the result below cannot
    // simply have come from the file: key A matches the reference colour but is saved without the
    // flag, and key K the other way round.
    ASSERT_EQ(file.SaveKeyColour(0, kLedOfA, RgbColour(5, 6, 7), false), 1);
    ASSERT_EQ(file.SaveKeyColour(0, kLedOfK, RgbColour(1, 1, 1), true), 1);
    const Bytes reference = {5, 6, 7};
    std::copy(reference.begin(), reference.end(), RecordOf(1) + kReferenceColourOffset);
    RecordOf(0)[kReferenceColourOffset] = 9;
    OfferModes({20});
    ASSERT_EQ(model_.LoadLighting(1, LightingModel::UserSets::kLoad), 1);

    model_.MarkBaseFlagsFromReferenceColours();
    EXPECT_TRUE(model_.BaseFlag(1, kLedOfA));
    EXPECT_FALSE(model_.BaseFlag(1, kLedOfK));
    // Profiles 0 and 2 hold black tables; only profile 2's reference colour is black.
    EXPECT_FALSE(model_.BaseFlag(0, kLedOfA));
    EXPECT_TRUE(model_.BaseFlag(2, kLedOfA));
    EXPECT_FALSE(model_.BaseFlag(1, 42));  // an LED of no key has no flag
}

TEST_F(LightingModelTest, FailedPaintChangesNeitherTableNorFile) {
    OfferModes({20});
    ASSERT_EQ(model_.LoadLighting(0, LightingModel::UserSets::kLoad), 1);
    const Colour before = model_.KeyColour(0, kLedOfA);
    keyboard_.refusedCommand = 17;
    // The keyboard is asked first, and the held table and the file are changed only after it has
    // accepted. A refusal therefore leaves all three in agreement.
    EXPECT_EQ(model_.PaintKey(kLedOfA), device::kResultRefusedFF);
    EXPECT_EQ(model_.KeyColour(0, kLedOfA), before);
    EXPECT_FALSE(std::filesystem::exists(UserFile(0)));
}

// SetBaseColour works the other way round from PaintKey: it saves to the file first, so a failed
// save returns 0 before anything is sent or changed in memory.
TEST_F(LightingModelTest, BaseColourThatCannotBeSavedChangesNothing) {
    OfferModes({20});
    ASSERT_EQ(model_.LoadLighting(0, LightingModel::UserSets::kLoad), 1);
    // With no file, keys start with the base flag set, so this key would be recoloured if the call
    // went through.
    ASSERT_TRUE(model_.BaseFlag(0, kLedOfA));
    const Colour keyBefore = model_.KeyColour(0, kLedOfA);
    const Colour baseBefore = model_.Tools().baseColour;
    // A folder where the file belongs: it cannot be written.
    std::filesystem::create_directories(UserFile(0));
    keyboard_.ClearSent();
    EXPECT_EQ(model_.SetBaseColour(RgbColour(0, 0, 255)), 0);
    EXPECT_EQ(model_.Tools().baseColour, baseBefore);
    EXPECT_EQ(model_.KeyColour(0, kLedOfA), keyBefore);
    EXPECT_TRUE(keyboard_.Sent().empty());

    // The same call succeeds once the folder is gone, which shows that the failed save was the
    // only obstacle and that the failure left nothing behind to block a retry.
    std::filesystem::remove(UserFile(0));
    ASSERT_EQ(model_.SetBaseColour(RgbColour(0, 0, 255)), 1);
    EXPECT_EQ(model_.KeyColour(0, kLedOfA), RgbColour(0, 0, 255));
    EXPECT_EQ(FormatKeyColour(UserColourFile(UserFile(0)).KeyColour(0, kLedOfA)), u"0,0,255,1");
}

TEST_F(LightingModelTest, SelectingASetMakesItCurrentAndLoadsIt) {
    UserColourFile file(UserFile(0));
    ASSERT_EQ(file.SaveKeyColour(3, kLedOfA, RgbColour(3, 3, 3), false), 1);
    OfferModes({20});
    ASSERT_EQ(model_.LoadLighting(0, LightingModel::UserSets::kLoad), 1);
    ASSERT_EQ(model_.SelectUserSet(3), 1);
    EXPECT_EQ(model_.CurrentUserSet(), 3);
    // This object is separate from the model, so finding set 3 here shows that the choice was
    // written to the file and not just held in memory.
    EXPECT_EQ(file.CurrentUserSet(), 3);
    EXPECT_EQ(model_.KeyColour(0, kLedOfA), RgbColour(3, 3, 3));
    // Set 10 does not exist; the call returns 0 and the current set stays as it was.
    EXPECT_EQ(model_.SelectUserSet(10), 0);
    EXPECT_EQ(model_.CurrentUserSet(), 3);
    ASSERT_EQ(model_.RenameUserSet(3, u"Grey"), 1);
    EXPECT_EQ(model_.UserSetNames()[3], u"Grey");
    EXPECT_EQ(file.UserSetName(3), u"Grey");
}

// The switch is kept in an ini file and not in the keyboard's record, yet LoadLighting refreshes
// it together with the record, even when user sets are skipped. Setting it through the model
// updates both the held state and the file.
TEST_F(LightingModelTest, LightingSwitchIsReadWithTheRecord) {
    ASSERT_EQ(SetLightingSwitch(folder_.Path() / "qorb.ini", true), 1);
    ASSERT_EQ(model_.LoadLighting(0, LightingModel::UserSets::kSkip), 1);
    EXPECT_TRUE(model_.State().lightingEditMode);
    ASSERT_EQ(model_.SetLightingSwitch(false), 1);
    EXPECT_FALSE(model_.State().lightingEditMode);
    EXPECT_FALSE(ReadLightingSwitch(folder_.Path() / "qorb.ini"));
}

}  // namespace
}  // namespace rx::model
