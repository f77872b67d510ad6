/*
 * Checks the files that hold a user's painted key colours, each with ten sets of a name, tool
 * settings and 126 LED entries. Tests write a file through UserColourFile or as raw text and then
 * read it back. Three rules run through them: reading falls back to a default for a missing or bad
 * value, saving to an out-of-range set or LED returns 0, and such a save leaves the file as it
 * was. The rest cover the lighting switch and the file under RX_DIST_DIR, which has to be in place
 * before the run.
 */
#include "model/UserColourFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "model/LightingSwitch.h"
#include "platform/IniFile.h"
#include "platform/TextCodec.h"
#include "tests/support/TestFiles.h"

namespace rx::model {
namespace {

using rx::test::TempFolder;

// An absent key reads as red with the base flag set, while both tool colours read as 0 and the
// tool as the second colour. The default name is the text "0" whatever the set: set 4 gets it too.
TEST(UserColourFile, MissingFileAndEntriesReadAsTheDefaults) {
    TempFolder folder;
    const UserColourFile missing(folder.Path() / "UserDengColor_", 0);
    EXPECT_EQ(missing.UserSetName(4), u"0");
    EXPECT_EQ(missing.CurrentUserSet(), 0);
    const UserKeyColour key = missing.KeyColour(3, 31);
    EXPECT_EQ(key.colour, RgbColour(255, 0, 0));
    EXPECT_TRUE(key.baseFlag);
    const UserSet set = missing.ReadUserSet(9);
    EXPECT_EQ(set.tools.tool, kToolSecondColour);
    EXPECT_EQ(set.tools.baseColour, 0u);
    EXPECT_EQ(set.tools.secondColour, 0u);
    for (const UserKeyColour& entry : set.keys) {
        EXPECT_EQ(FormatKeyColour(entry), u"255,0,0,1");
    }

    // A file with other sets only: the set asked for still reads as the defaults.
    const auto file = folder.Write("UserDengColor_1.userd",
                                   "[Mode0]\r\n31=1,2,3,0\r\ntool=1\r\n[MODENAME]\r\n0=Mine\r\n");
    // This constructor takes the complete path, where the one above builds it from a prefix and a
    // profile number.
    const UserColourFile partial(file);
    EXPECT_EQ(partial.KeyColour(1, 31).colour, RgbColour(255, 0, 0));
    EXPECT_EQ(partial.ReadUserSetTools(1).tool, kToolSecondColour);
    EXPECT_EQ(partial.UserSetName(1), u"0");
    EXPECT_EQ(partial.UserSetName(0), u"Mine");
}

// The number follows the prefix directly, so the prefix has to bring its own folder and trailing
// underscore.
TEST(UserColourFile, PathIsPrefixNumberAndExtension) {
    EXPECT_EQ(UserColourFilePath("/home/u/RX07B_EN/UserDengColor_", 2),
              std::filesystem::path("/home/u/RX07B_EN/UserDengColor_2.userd"));
}

// The second object is opened on the saved path, so what it returns has been through the file.
// LEDs 0 and 125 are the two ends of the valid range.
TEST(UserColourFile, SavedSetReadsBackTheSame) {
    TempFolder folder;
    UserColourFile file(folder.Path() / "UserDengColor_", 1);
    ASSERT_EQ(file.SetCurrentUserSet(7), 1);
    ASSERT_EQ(file.SetUserSetName(7, u"Night \u00e9t\u00e9"), 1);
    const UserSetTools tools{kToolBaseColour, RgbColour(1, 2, 3), RgbColour(250, 128, 0)};
    ASSERT_EQ(file.SaveUserSetTools(7, tools), 1);
    ASSERT_EQ(file.SaveKeyColour(7, 0, RgbColour(9, 8, 7), false), 1);
    ASSERT_EQ(file.SaveKeyColour(7, 125, RgbColour(0, 255, 1), true), 1);
    ASSERT_EQ(file.SaveKeyColour(7, 0, RgbColour(6, 5, 4), true), 1);  // replaces the entry

    const UserColourFile again(file.File());
    EXPECT_EQ(again.CurrentUserSet(), 7);
    EXPECT_EQ(again.UserSetName(7), u"Night \u00e9t\u00e9");
    const UserSet set = again.ReadUserSet(7);
    EXPECT_EQ(set.tools.tool, kToolBaseColour);
    EXPECT_EQ(set.tools.baseColour, RgbColour(1, 2, 3));
    EXPECT_EQ(set.tools.secondColour, RgbColour(250, 128, 0));
    EXPECT_EQ(set.keys[0].colour, RgbColour(6, 5, 4));
    EXPECT_TRUE(set.keys[0].baseFlag);
    EXPECT_EQ(set.keys[125].colour, RgbColour(0, 255, 1));
    EXPECT_TRUE(set.keys[125].baseFlag);
    EXPECT_EQ(again.KeyColour(7, 0).colour, RgbColour(6, 5, 4));
    // Other sets are untouched.
    EXPECT_EQ(again.KeyColour(6, 0).colour, RgbColour(255, 0, 0));
}

// Returns the raw bytes, line ends and byte order mark included, so comparisons also catch changes
// in layout or encoding. A file that cannot be opened gives an empty string.
std::string FileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Saving a set's tools and entries in one write leaves the file as saving them one by one does.
TEST(UserColourFile, SetSavedAtOnceMatchesEntriesSavedOneByOne) {
    struct Case {
        const char* what;
        std::optional<std::string> before;  // nullopt for a missing file
    };
    std::ifstream shippedFile(
        std::filesystem::path(RX_DIST_DIR) / "Skins" / "UserDengColor_3.userd", std::ios::binary);
    // The braces matter: with parentheses this line could be parsed as the declaration of a
    // function.
    const std::string shipped{std::istreambuf_iterator<char>(shippedFile),
                              std::istreambuf_iterator<char>()};
    // An empty string here would quietly turn the last case into a test of an empty file.
    ASSERT_FALSE(shipped.empty());
    // The cases mix lines to replace with lines to add: in the second one, set 2 already has LED 0
    // and the tool, but no colours and no other LED. The UTF-16LE text starts with its byte order
    // mark, FF FE.
    const Case cases[] = {
        {"missing file", std::nullopt},
        {"other sections and part of the set",
         "[PRESENTMODE]\r\nmode=2\r\n[MODENAME]\r\n0=A\r\n[Mode2]\r\n0=1,1,1,1\r\ntool=0\r\n"
         "\r\n[Mode3]\r\n31=9,9,9,0\r\n"},
        {"UTF-16LE",
         "\xFF\xFE" + platform::ToUtf16Le(u"[MODENAME]\r\n2=\u00e9t\u00e9\r\n[Mode2]\r\n"
                                          u"JCOLOR=1,1,1\r\n5=0,0,0,0\r\n[Mode7]\r\n"
                                          u"5=1,2,3,1\r\n")},
        {"shipped file with every entry", shipped},
    };
    const UserSetTools tools{kToolBaseColour, RgbColour(10, 20, 30), RgbColour(40, 50, 60)};
    std::vector<UserLedEntry> entries;
    // Runs from the highest LED down, so a batch save that sorted its entries could lay out new
    // lines differently from the single saves. The colours differ by LED: 125 gets 125, 255 - 125
    // = 130 and 125 % 7 = 6, with flag 0 because 125 % 3 is 2.
    for (int led = kLedCount - 1; led >= 0; --led) {
        entries.push_back({led, {RgbColour(led, 255 - led, led % 7), led % 3 == 0}});
    }
    entries.push_back({5, {RgbColour(1, 2, 3), false}});  // a second entry replaces the first

    TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto oneByOne = folder.Path() / "one.userd";
        const auto atOnce = folder.Path() / "batch.userd";
        // The cases share two file names, so the files of the previous case have to go or a
        // missing-file case would not start without one.
        std::filesystem::remove(oneByOne);
        std::filesystem::remove(atOnce);
        if (c.before) {
            folder.Write("one.userd", *c.before);
            folder.Write("batch.userd", *c.before);
        }
        UserColourFile single(oneByOne);
        ASSERT_EQ(single.SaveUserSetTools(2, tools), 1);
        for (const UserLedEntry& e : entries) {
            ASSERT_EQ(single.SaveKeyColour(2, e.led, e.entry.colour, e.entry.baseFlag), 1);
        }
        UserColourFile batch(atOnce);
        ASSERT_EQ(batch.SaveUserSetEntries(2, tools, entries), 1);
        EXPECT_EQ(FileBytes(atOnce), FileBytes(oneByOne));
        const UserSet set = batch.ReadUserSet(2);
        EXPECT_EQ(set.tools.baseColour, tools.baseColour);
        EXPECT_EQ(FormatKeyColour(set.keys[5]), u"1,2,3,0");
        EXPECT_EQ(FormatKeyColour(set.keys[125]), u"125,130,6,0");
    }
}

// The valid entry for LED 3 comes before the bad one, so saving entries as they are checked would
// show up as 7,7,7 in the file. The unchanged bytes at the end also prove that the tools were not
// written.
TEST(UserColourFile, SetWithAnyBadEntryIsNotSaved) {
    TempFolder folder;
    const auto path = folder.Write("c.userd", "[Mode1]\r\n3=1,1,1,1\r\n");
    UserColourFile file(path);
    const UserSetTools tools{kToolBaseColour, RgbColour(1, 2, 3), RgbColour(4, 5, 6)};
    for (int badLed : {126, -1, 560}) {
        const std::vector<UserLedEntry> entries = {{3, {RgbColour(7, 7, 7), true}},
                                                   {badLed, {RgbColour(7, 7, 7), true}}};
        EXPECT_EQ(file.SaveUserSetEntries(1, tools, entries), 0) << badLed;
    }
    // With no entries at all, only the set number 10 can be the reason for the refusal.
    EXPECT_EQ(file.SaveUserSetEntries(10, tools, {}), 0);
    EXPECT_EQ(FileBytes(path), "[Mode1]\r\n3=1,1,1,1\r\n");
}

// Valid sets are 0 to 9 and valid LEDs 0 to 125, so 10 and 126 are the first values past the end.
// The last check shows that a refused save does not even create the file.
TEST(UserColourFile, OutOfRangeSetsAndLedsAreRefused) {
    TempFolder folder;
    UserColourFile file(folder.Path() / "UserDengColor_", 0);
    EXPECT_EQ(file.SaveKeyColour(0, 126, RgbColour(1, 1, 1), true), 0);
    EXPECT_EQ(file.SaveKeyColour(0, -1, RgbColour(1, 1, 1), true), 0);
    EXPECT_EQ(file.SaveKeyColour(0, 560, RgbColour(1, 1, 1), true), 0);  // Home
    EXPECT_EQ(file.SaveKeyColour(10, 3, RgbColour(1, 1, 1), true), 0);
    EXPECT_EQ(file.SetCurrentUserSet(10), 0);
    EXPECT_EQ(file.SetUserSetName(-1, u"x"), 0);
    EXPECT_FALSE(std::filesystem::exists(file.File()));
}

// Each line-break character becomes one space, so \r\n leaves two. Written as it is, the break
// would put "lines" on a line of its own in the file. Set 3 is saved afterwards to show that the
// section still reads properly.
TEST(UserColourFile, NameWithLineBreaksStaysOneEntry) {
    TempFolder folder;
    UserColourFile file(folder.Path() / "UserDengColor_", 0);
    ASSERT_EQ(file.SetUserSetName(2, u"two\r\nlines"), 1);
    ASSERT_EQ(file.SetUserSetName(3, u"three"), 1);
    EXPECT_EQ(file.UserSetName(2), u"two  lines");
    EXPECT_EQ(file.UserSetName(3), u"three");
}

// Each value is written under LED 31 of set 0 and read both ways the program reads it.
TEST(UserColourFile, GarbageValuesGiveClampedOrDefaultColours) {
    struct Case {
        std::string value;
        std::u16string expected;
    };
    const std::string longTail(5000, 'x');
    const std::string longDigits(5000, '9');
    // Each field falls back on its own, to red 255, green 0, blue 0 and flag 1. Leading digits
    // count and the rest of the field is dropped, so 12abc is 12 and 7;8;9;0 is a single field of
    // 7. Numbers are clamped to 0..255: 300,abc,-5 gives 255, then 0 by default, then 0 by
    // clamping, and the missing flag gives 1. A flag other than 0, such as 7, reads as 1.
    const Case cases[] = {
        {"300,abc,-5", u"255,0,0,1"},
        {"10,20", u"10,20,0,1"},
        {"", u"255,0,0,1"},
        {"abc", u"255,0,0,1"},
        {"1,2,3,0", u"1,2,3,0"},
        {"1,2,3,7", u"1,2,3,1"},
        {" 4 , 5 ,6, 0", u"4,5,6,0"},
        {"7;8;9;0", u"7,0,0,1"},
        {"12abc,34,56x,0junk", u"12,34,56,0"},
        {"99999999999999999999999,1,-99999999999999999999,0", u"255,1,0,0"},
        {",,,0", u"255,0,0,0"},
        {"5,6,7,0" + longTail, u"5,6,7,0"},
        {longDigits, u"255,0,0,1"},
    };
    for (const Case& c : cases) {
        // The cut keeps the 5000-character values out of the failure messages.
        SCOPED_TRACE(c.value.substr(0, 60));
        TempFolder folder;
        const auto path = folder.Write("c.userd", "[Mode0]\n31=" + c.value + "\n");
        const UserColourFile file(path);
        EXPECT_EQ(FormatKeyColour(file.KeyColour(0, 31)), c.expected);
        EXPECT_EQ(FormatKeyColour(file.ReadUserSet(0).keys[31]), c.expected);
    }
}

// Set 12 and tool 7 are out of range and give the defaults, set 0 and the second-colour tool. In
// jcolor, 300 clamps to 255, -1 to 0 and the missing blue is 0. The unreadable color gives 0, not
// the red that an unreadable key entry gives.
TEST(UserColourFile, GarbageToolsAndCurrentSetGiveDefaults) {
    TempFolder folder;
    const auto path = folder.Write(
        "c.userd",
        "[PRESENTMODE]\nmode=12\n[Mode0]\ntool=7\njcolor=300,-1\ncolor=zz\n[Mode1]\ntool=1\n");
    const UserColourFile file(path);
    EXPECT_EQ(file.CurrentUserSet(), 0);
    const UserSetTools tools = file.ReadUserSetTools(0);
    EXPECT_EQ(tools.tool, kToolSecondColour);
    EXPECT_EQ(tools.baseColour, RgbColour(255, 0, 0));
    EXPECT_EQ(tools.secondColour, 0u);
    EXPECT_EQ(file.ReadUserSetTools(1).tool, kToolBaseColour);
}

// The source is file number 3 under the first prefix, and the last argument picks only the target,
// here profile 1. The copy replaces the old content, as the name change from Old to Shipped shows.
TEST(UserColourFile, DefaultFileIsCopiedOverAProfileFile) {
    TempFolder folder;
    const auto skins = folder.Path() / "Skins";
    std::filesystem::create_directories(skins);
    const std::string shipped = "[MODENAME]\r\n0=Shipped\r\n";
    std::ofstream(skins / "UserDengColor_3.userd", std::ios::binary) << shipped;
    const auto user = folder.Write("UserDengColor_1.userd", "[MODENAME]\r\n0=Old\r\n");

    ASSERT_EQ(
        CopyDefaultUserColourFile(skins / "UserDengColor_", folder.Path() / "UserDengColor_", 1),
        1);
    EXPECT_EQ(UserColourFile(user).UserSetName(0), u"Shipped");

    // Without the default file the profile's file stays as it was.
    std::filesystem::remove(skins / "UserDengColor_3.userd");
    // Renaming the set first makes a kept file distinguishable from the copy made above.
    ASSERT_EQ(UserColourFile(user).SetUserSetName(0, u"Mine"), 1);
    EXPECT_EQ(
        CopyDefaultUserColourFile(skins / "UserDengColor_", folder.Path() / "UserDengColor_", 1),
        0);
    EXPECT_EQ(UserColourFile(user).UserSetName(0), u"Mine");
}

// A missing file reads as off, and switching on creates it. The raw reads pin the stored text as 1
// and 0, and the value 2 shows that a number other than 0 is not enough to count as on.
TEST(LightingSwitch, OnlyOneCountsAsOn) {
    TempFolder folder;
    const auto settings = folder.Path() / "qorb.ini";
    EXPECT_FALSE(ReadLightingSwitch(settings));
    ASSERT_EQ(SetLightingSwitch(settings, true), 1);
    EXPECT_TRUE(ReadLightingSwitch(settings));
    EXPECT_EQ(platform::IniReadString(settings, u"KEYCOLOR", u"DengCheck", u""), u"1");
    ASSERT_EQ(SetLightingSwitch(settings, false), 1);
    EXPECT_FALSE(ReadLightingSwitch(settings));
    EXPECT_EQ(platform::IniReadString(settings, u"KEYCOLOR", u"DengCheck", u""), u"0");
    folder.Write("qorb.ini", "[KEYCOLOR]\nDengCheck=2\n");
    EXPECT_FALSE(ReadLightingSwitch(settings));
}

// The file shipped in the program folder, painted at build time.
TEST(ShippedColourFile, CoversEveryLedInAllTenSets) {
    const std::filesystem::path shipped =
        std::filesystem::path(RX_DIST_DIR) / "Skins" / "UserDengColor_3.userd";
    ASSERT_TRUE(std::filesystem::exists(shipped)) << shipped;
    // The raw document is needed beside UserColourFile, which fills a missing entry with a default
    // and would hide the gap.
    const platform::IniDocument document = platform::IniDocument::Load(shipped);
    const UserColourFile file(shipped);
    EXPECT_EQ(file.CurrentUserSet(), 0);
    std::vector<std::u16string> names;
    for (int set = 0; set < kUserSetCount; ++set) {
        SCOPED_TRACE(set);
        const std::u16string name = file.UserSetName(set);
        // "0" is what UserSetName returns for a set without a name, so this fails when the name is
        // missing.
        EXPECT_NE(name, u"0");
        EXPECT_EQ(std::count(names.begin(), names.end(), name), 0) << "names repeat";
        names.push_back(name);
        const std::u16string section = UserSetSection(set);
        for (std::u16string_view key : {kToolKey, kBaseColourKey, kSecondColourKey}) {
            EXPECT_TRUE(document.Value(section, key).has_value());
        }
        for (int led = 0; led < kLedCount; ++led) {
            const auto value = document.Value(section, LedKey(led));
            ASSERT_TRUE(value.has_value()) << "LED " << led;
            // Every entry is written exactly as the program writes it: nothing clamped or missing.
            EXPECT_EQ(*value, FormatKeyColour(ParseKeyColour(*value))) << "LED " << led;
        }
    }
}

// Each set's 126 entries are joined into one string and looked up among the earlier ones before
// being added, so two sets painted alike fail at the later one.
TEST(ShippedColourFile, SetsDifferAndTheGamingSetLightsWasd) {
    const UserColourFile file(std::filesystem::path(RX_DIST_DIR) / "Skins" /
                              "UserDengColor_3.userd");
    std::vector<std::u16string> paintings;
    for (int set = 0; set < kUserSetCount; ++set) {
        std::u16string painting;
        for (const UserKeyColour& key : file.ReadUserSet(set).keys) {
            painting += FormatKeyColour(key);
        }
        EXPECT_EQ(std::count(paintings.begin(), paintings.end(), painting), 0) << set;
        paintings.push_back(painting);
    }
    const UserSet gaming = file.ReadUserSet(0);
    for (int led : {17, 31, 32, 33}) {  // W, A, S, D
        // A cleared flag marks a key that has its own colour, and the next check makes sure that
        // this colour stands out from the set's base colour.
        EXPECT_FALSE(gaming.keys[led].baseFlag);
        EXPECT_NE(gaming.keys[led].colour, gaming.tools.baseColour);
    }
    EXPECT_TRUE(gaming.keys[38].baseFlag);  // K follows the base colour
}

}  // namespace
}  // namespace rx::model
