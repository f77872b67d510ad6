/*
 * Runs one set of typed writes and reads against the default in-memory store and the file-backed
 * one, then checks what is particular to the file. CheckTypedValues goes through the SettingsStore
 * interface only, so both stores must give the same answers. The file tests also go around the
 * store: they read its raw text with IniReadString, or plant bytes before opening it. Writes
 * report 1 or 0, and a read that finds nothing usable gives nullopt.
 */
#include "platform/IniSettingsStore.h"

#include <gtest/gtest.h>

#include "platform/IniFile.h"
#include "tests/support/TestFiles.h"

namespace rx::platform {
namespace {

using rx::test::ReadBytes;
using rx::test::ScopedEnv;
using rx::test::TempFolder;
using rx::test::WriteBytes;

// Both stores keep types apart and match names without regard to case.
void CheckTypedValues(SettingsStore& store) {
    const std::u16string key = AppSettingsKey(u"PROFILES");
    // Needs a store that has never held this value, so the helper can run only once on a given
    // store.
    EXPECT_EQ(store.ReadDword(kKeyboardKey, u"dwLanguageId"), std::nullopt);
    ASSERT_EQ(store.WriteDword(kKeyboardKey, u"dwLanguageId", 0x0409), 1);
    // Non-ASCII text, a backslash, quotes, a line break and a trailing space are what a line-based
    // text file would lose without escaping.
    ASSERT_EQ(store.WriteString(key, u"Name", u"Gaming \u00E9 \\ \"q\"\n "), 1);
    ASSERT_EQ(store.WriteBinary(key, u"Blob", {0x0A, 0x0B, 0x00, 0xFF}), 1);
    ASSERT_EQ(store.WriteBinary(key, u"Empty", {}), 1);

    EXPECT_EQ(store.ReadDword(u"software\\rx07b_en", u"DWLANGUAGEID"), 0x0409u);
    EXPECT_EQ(store.ReadString(key, u"name"), u"Gaming \u00E9 \\ \"q\"\n ");
    EXPECT_EQ(store.ReadBinary(key, u"Blob"), (std::vector<std::uint8_t>{0x0A, 0x0B, 0x00, 0xFF}));
    // An empty blob is a present value and must not turn into nullopt.
    EXPECT_EQ(store.ReadBinary(key, u"Empty"), std::vector<std::uint8_t>{});
    // A value of another type reads as missing.
    EXPECT_EQ(store.ReadString(kKeyboardKey, u"dwLanguageId"), std::nullopt);
    EXPECT_EQ(store.ReadDword(key, u"Blob"), std::nullopt);
    EXPECT_EQ(store.ReadBinary(key, u"Name"), std::nullopt);

    // Overwrites the earlier number with all 32 bits set. KeepsTypesInTheFile relies on this being
    // the last write when it looks for ffffffff.
    ASSERT_EQ(store.WriteDword(kKeyboardKey, u"dwLanguageId", 0xFFFFFFFF), 1);
    EXPECT_EQ(store.ReadDword(kKeyboardKey, u"dwLanguageId"), 0xFFFFFFFFu);
}

TEST(SettingsStore, InMemoryStoreKeepsTypes) {
    CheckTypedValues(Settings());
}

TEST(SettingsStore, InstallingAStoreReturnsThePreviousOne) {
    TempFolder folder;
    IniSettingsStore store(folder / "settings.ini");
    EXPECT_EQ(SetSettings(&store), nullptr);
    EXPECT_EQ(&Settings(), &store);
    // Taking the store out again is required: it is a local object, and Settings() would otherwise
    // refer to it after the test ends.
    EXPECT_EQ(SetSettings(nullptr), &store);
    EXPECT_NE(&Settings(), &store);
}

TEST(IniSettingsStore, KeepsTypesInTheFile) {
    TempFolder folder;
    // The folder "sub" is not created here, so the first write has to make it.
    IniSettingsStore store(folder / "sub" / "settings.ini");
    CheckTypedValues(store);
    const auto file = store.File();
    // The type is kept as a prefix in the text, followed by lower-case hex digits: the bytes 0A 0B
    // 00 FF become "hex:0a0b00ff".
    EXPECT_EQ(IniReadString(file, kKeyboardKey, u"dwLanguageId", u""), u"dword:ffffffff");
    EXPECT_EQ(IniReadString(file, AppSettingsKey(u"PROFILES"), u"Blob", u""), u"hex:0a0b00ff");
    // A second store over the same file sees the values.
    IniSettingsStore again(file);
    EXPECT_EQ(again.ReadBinary(AppSettingsKey(u"PROFILES"), u"Blob")->size(), 4u);
}

TEST(IniSettingsStore, MalformedValuesReadAsMissing) {
    TempFolder folder;
    const auto file = folder / "settings.ini";
    WriteBytes(file,
               "[K]\nd1=dword:\nd2=dword:123456789\nd3=dword:12g\nd4=409\nd5=dword:409\n"
               "h1=hex:abc\nh2=hex:zz\ns1=sz:bad\\q\ns2=sz:cut\\u00\ns3=sz:\n");
    IniSettingsStore store(file);
    for (const char16_t* name : {u"d1", u"d2", u"d3", u"d4"}) {
        EXPECT_EQ(store.ReadDword(u"K", name), std::nullopt);
    }
    EXPECT_EQ(store.ReadDword(u"K", u"d5"), 0x409u);
    EXPECT_EQ(store.ReadBinary(u"K", u"h1"), std::nullopt);
    EXPECT_EQ(store.ReadBinary(u"K", u"h2"), std::nullopt);
    EXPECT_EQ(store.ReadString(u"K", u"s1"), std::nullopt);
    EXPECT_EQ(store.ReadString(u"K", u"s2"), std::nullopt);
    EXPECT_EQ(store.ReadString(u"K", u"s3"), u"");
}

TEST(IniSettingsStore, DefaultFileFollowsTheConfigFolder) {
    ScopedEnv home("HOME", "/home/someone");
    {
        ScopedEnv config("XDG_CONFIG_HOME", "/tmp/cfg");
        EXPECT_EQ(IniSettingsStore::DefaultFile(), "/tmp/cfg/RX07B/settings.ini");
    }
    // A relative folder is not used; the path falls back to .config under HOME.
    ScopedEnv config("XDG_CONFIG_HOME", "relative");
    EXPECT_EQ(IniSettingsStore::DefaultFile(), "/home/someone/.config/RX07B/settings.ini");
}

TEST(IniSettingsStore, WriteFailureReportsZero) {
    TempFolder folder;
    WriteBytes(folder / "file", "x");
    IniSettingsStore store(folder / "file" / "settings.ini");  // parent is a file
    EXPECT_EQ(store.WriteDword(u"K", u"n", 1), 0);
    EXPECT_EQ(store.WriteString(u"K", u"bad=name", u"v"), 0);
    EXPECT_EQ(ReadBytes(folder / "file"), "x");
}

}  // namespace
}  // namespace rx::platform
