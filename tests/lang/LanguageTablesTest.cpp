/*
 * Checks how interface texts are found in language files, how the language is chosen and stored,
 * and how a change is sent as a message. A stored or default language id leads to a table index,
 * the index names a file, and the text and menu loaders read from that file. Most tests create a
 * LanguageFolder first, because the file and the stored settings live there, and then write the
 * file they need. A text that cannot be found comes back as "#Error", while an empty value stays
 * empty.
 */
#include "lang/LanguageTables.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <vector>

#include "lang/SystemLanguage.h"
#include "platform/SettingsStore.h"
#include "skin/MenuText.h"
#include "tests/support/LanguageFolder.h"

namespace rx::skin {
namespace {

using rx::test::LanguageFolder;
using rx::test::ScopedEnv;

constexpr std::u16string_view kLanguageIdName = u"dwLanguageId";

// MAIN_CAPTION stands in two sections with different values, so a lookup that ignores sections is
// noticed. LONG exceeds the 259 characters that a lookup returns.
const std::string kFile = "[TEXT]\nMAIN_CAPTION=Caption\nEMPTY=\nLONG=" + std::string(300, 'x') +
                          "\nMENU_1=Restore\nMENU_2=Back up\nMENU_3=About\nMENU_4=Exit\n"
                          "[LIGHT]\nMAIN_CAPTION=Light caption\n[MODE]\n1=Wave\n";

TEST(LanguageLookup, SectionsKeysAndValues) {
    LanguageFolder folder;
    folder.WriteLanguageFile(kFile);
    struct Case {
        const char* what;
        // A function pointer lets one table cover all three loaders, each of which reads its own
        // section.
        std::u16string (*load)(std::u16string_view, int);
        std::u16string key;
        int index;
        std::u16string expected;
    };
    // Indexes 0 and 2 both lead to the file written here. Values outside the table, such as 7 and
    // -1, fall back to 0, but 3 is valid and names a file that the folder does not contain, hence
    // its error text.
    const std::vector<Case> cases = {
        {"TEXT", LoadText, u"MAIN_CAPTION", 0, u"Caption"},
        {"LIGHT", LoadLightText, u"MAIN_CAPTION", 0, u"Light caption"},
        {"MODE", LoadModeText, u"1", 0, u"Wave"},
        {"missing key", LoadText, u"NOWHERE", 0, u"#Error"},
        {"missing section entry", LoadModeText, u"2", 0, u"#Error"},
        {"empty value", LoadText, u"EMPTY", 0, u""},
        {"300-character value", LoadText, u"LONG", 0, std::u16string(259, u'x')},
        {"index 2 names the same file", LoadText, u"MAIN_CAPTION", 2, u"Caption"},
        {"index 7 is treated as 0", LoadText, u"MAIN_CAPTION", 7, u"Caption"},
        {"negative index is treated as 0", LoadText, u"MAIN_CAPTION", -1, u"Caption"},
        {"index 3 names Lang0000.ini", LoadText, u"MAIN_CAPTION", 3, u"#Error"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.load(c.key, c.index), c.expected) << c.what;
    }
    EXPECT_EQ(LanguageFile(3).filename(), "Lang0000.ini");
    EXPECT_EQ(LanguageFile(0).filename(), "Lang0409.ini");
}

// No reload call stands between the steps, so every lookup must notice by itself that the file was
// changed, removed or created again.
TEST(LanguageLookup, EditedReplacedOrRemovedFileIsReadAgain) {
    LanguageFolder folder;
    folder.WriteLanguageFile("[TEXT]\nMAIN_CAPTION=First\n");
    EXPECT_EQ(LoadText(u"MAIN_CAPTION", 0), u"First");
    folder.WriteLanguageFile("[TEXT]\nMAIN_CAPTION=Second text\n");
    EXPECT_EQ(LoadText(u"MAIN_CAPTION", 0), u"Second text");
    std::filesystem::remove(LanguageFile(0));
    EXPECT_EQ(LoadText(u"MAIN_CAPTION", 0), u"#Error");
    folder.WriteLanguageFile("[TEXT]\nMAIN_CAPTION=Back\n");
    EXPECT_EQ(LoadText(u"MAIN_CAPTION", 0), u"Back");
}

TEST(LanguageLookup, MissingFileReadsError) {
    LanguageFolder folder;
    EXPECT_EQ(LoadText(u"MAIN_CAPTION", 0), u"#Error");
    EXPECT_EQ(LoadLightText(u"Usb", 0), u"#Error");
}

TEST(LanguageLookup, BadFilesGiveDefaultsWithoutCrash) {
    LanguageFolder folder;
    // The fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 random(11);
    std::string garbage(256 * 1024, '\0');
    for (char& c : garbage) {
        c = static_cast<char>(random());
    }
    // The length is passed because the text contains zero bytes, at which a plain literal would
    // end. The 46 bytes are a 2-byte mark and 22 characters of 2 bytes; the high byte of the final
    // B is the literal's own terminating zero.
    const std::string utf16Caption(
        "\xFF\xFE[\0T\0E\0X\0T\0]\0\n\0M\0A\0I\0N\0_\0C\0A\0P\0T\0I\0O\0N\0=\0"
        "A\0B",
        46);
    // Dropping the last byte leaves half of the B, which must be discarded while the complete A
    // before it is kept. The five-million-character value is cut to 259 like any other long one.
    const std::vector<std::pair<std::string, std::u16string>> cases = {
        {garbage, u"#Error"},
        {"\xFF\xFE" + garbage, u"#Error"},
        // Cut after a full character, then in the middle of one.
        {utf16Caption, u"AB"},
        {utf16Caption.substr(0, utf16Caption.size() - 1), u"A"},
        {"[TEXT]\nMAIN_CAPTION=" + std::string(5'000'000, 'y'), std::u16string(259, u'y')},
    };
    for (const auto& [bytes, expected] : cases) {
        folder.WriteLanguageFile(bytes);
        EXPECT_EQ(LoadText(u"MAIN_CAPTION", 0), expected);
    }
    // Beyond any real language file: not read at all.
    folder.WriteLanguageFile("[TEXT]\nMAIN_CAPTION=x\n");
    // The file starts with a valid caption and is then stretched to 1 GiB, so the error text can
    // only be due to its size.
    std::filesystem::resize_file(platform::Paths().programFolder / "Lang0409.ini",
                                 std::uintmax_t{1} << 30);
    EXPECT_EQ(LoadText(u"MAIN_CAPTION", 0), u"#Error");
}

TEST(LanguageChoice, StoredChoiceAndSystemLanguage) {
    struct Case {
        const char* what;
        // Empty means that no value is written at all, which differs from a stored 0, though both
        // lead to the default.
        std::optional<std::uint32_t> stored;
        const char* locale;
        std::uint32_t expected;
    };
    const std::vector<Case> cases = {
        {"first start, German system", std::nullopt, "de_DE.UTF-8", 0x0409},
        {"first start, British system", std::nullopt, "en_GB.UTF-8", 0x0409},
        {"first start, C locale", std::nullopt, "C", 0x0409},
        {"stored 0 means not chosen", 0u, "fr_FR", 0x0409},
        {"stored choice used unchanged", 0x0407u, "en_US", 0x0407},
    };
    for (const Case& c : cases) {
        // A new folder for each case, because GetLanguageId writes its result to the store and
        // would turn the next first start into a stored choice.
        LanguageFolder folder;
        folder.WriteLanguageFile(kFile);
        ScopedEnv all("LC_ALL", c.locale);
        if (c.stored) {
            ASSERT_EQ(folder.Store().WriteDword(platform::kKeyboardKey, kLanguageIdName, *c.stored),
                      1);
        }
        EXPECT_EQ(GetLanguageId(), c.expected) << c.what;
        // The result must also be in the store afterwards, so a default picked once is found as a
        // stored choice next time.
        EXPECT_EQ(folder.Store().ReadDword(platform::kKeyboardKey, kLanguageIdName), c.expected)
            << c.what;
        // 0x0407 is not in the table: index 0, so Lang0409.ini is still read.
        EXPECT_EQ(GetLanguageIndex(), 0) << c.what;
        EXPECT_EQ(LoadText(u"MAIN_CAPTION", GetLanguageIndex()), u"Caption") << c.what;
    }
}

TEST(LanguageChoice, ValueOfAnotherTypeIsReplaced) {
    LanguageFolder folder;
    ScopedEnv all("LC_ALL", "en_US.UTF-8");
    // The text holds digits but is not converted: a value of the wrong type counts as no choice
    // and is overwritten with a number.
    ASSERT_EQ(folder.Store().WriteString(platform::kKeyboardKey, kLanguageIdName, u"0407"), 1);
    EXPECT_EQ(GetLanguageId(), 0x0409u);
    EXPECT_EQ(folder.Store().ReadDword(platform::kKeyboardKey, kLanguageIdName), 0x0409u);
}

TEST(LanguageChoice, RegionalMap) {
    // Only particular regional ids are folded. 0x3009 shares its low ten bits, the primary
    // language, with 0x0409 and still passes unchanged, so masking off the region would not be
    // equivalent.
    const std::vector<std::pair<std::uint32_t, std::uint32_t>> cases = {
        {0x0C04, 0x0804}, {0x1004, 0x0404}, {0x0809, 0x0409}, {0x0C09, 0x0409},
        {0x1009, 0x0409}, {0x1409, 0x0409}, {0x1809, 0x0409}, {0x1C09, 0x0409},
        {0x2009, 0x0409}, {0x2409, 0x0409}, {0x2809, 0x0409}, {0x2C09, 0x0409},
        {0x0409, 0x0409}, {0x0407, 0x0407}, {0x3009, 0x3009}, {0x0804, 0x0804}};
    for (const auto& [regional, language] : cases) {
        EXPECT_EQ(FoldRegionalLanguage(regional), language) << std::hex << regional;
    }
}

TEST(LanguageChoice, LocaleEnvironment) {
    // Encoding and @ suffixes are ignored. An unknown country falls back to the main form of the
    // language, as de_XX gives 0x0407, and an unknown language gives 0x0409.
    const std::vector<std::pair<const char*, std::uint32_t>> locales = {
        {"en_US.UTF-8", 0x0409}, {"en_GB", 0x0809},       {"de_AT@euro", 0x0C07},
        {"zh_HK.UTF-8", 0x0C04}, {"de", 0x0407},          {"de_XX.UTF-8", 0x0407},
        {"C", 0x0409},           {"POSIX", 0x0409},       {"", 0x0409},
        {"x", 0x0409},           {"ja_JP.eucJP", 0x0411}, {"sv_FI", 0x081D}};
    for (const auto& [locale, id] : locales) {
        EXPECT_EQ(LanguageIdOfLocale(locale), id) << locale;
    }
    // LC_ALL before LC_MESSAGES before LANG; empty values do not count.
    ScopedEnv lang("LANG", "de_DE.UTF-8");
    ScopedEnv messages("LC_MESSAGES", "fr_FR.UTF-8");
    ScopedEnv all("LC_ALL", "en_GB.UTF-8");
    EXPECT_EQ(SystemDefaultLanguageId(), 0x0809u);
    {
        // The empty LC_ALL is skipped and French from LC_MESSAGES is used. With that gone too,
        // LANG decides and gives German, 0x0407.
        ScopedEnv emptyAll("LC_ALL", "");
        EXPECT_EQ(SystemDefaultLanguageId(), 0x040Cu);
        ScopedEnv noMessages("LC_MESSAGES", nullptr);
        EXPECT_EQ(SystemDefaultLanguageId(), 0x0407u);
    }
}

TEST(LanguageMessage, ApplySendsTheTaggedMessage) {
    std::vector<std::tuple<std::uint32_t, std::uint32_t, std::int64_t>> sent;
    // Records the calls in place of a real window, so their number, order and arguments can be
    // checked.
    const LanguageMessageSender send = [&](std::uint32_t message, std::uint32_t wParam,
                                           std::int64_t lParam) {
        sent.emplace_back(message, wParam, lParam);
    };
    ApplyLanguage(2, send);
    // Index 7 is outside the table and is sent as 0, so the receiver gets a usable index.
    ApplyLanguage(7, send);
    ApplyLanguage(1, nullptr);  // no window yet: nothing to do
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], std::make_tuple(0x5041u, 0x4C414E47u, std::int64_t{2}));
    EXPECT_EQ(std::get<2>(sent[1]), 0);

    // Message number and tag must both match; either one alone is not enough.
    EXPECT_TRUE(IsLanguageMessage(0x5041, 0x4C414E47));
    EXPECT_FALSE(IsLanguageMessage(0x5041, 0x474E414C));  // the tag's bytes reversed
    EXPECT_FALSE(IsLanguageMessage(0x5041, 0));
    EXPECT_FALSE(IsLanguageMessage(0x5042, 0x4C414E47));
}

TEST(MenuTexts, ItemsInOrderFromTheLanguageFile) {
    LanguageFolder folder;
    folder.WriteLanguageFile(kFile);
    const std::vector<MenuItemText> main = LoadMenuTexts(kMainMenu, 0);
    ASSERT_EQ(main.size(), 4u);
    // Command ids do not follow the MENU_ numbers, so id and text are checked separately to show
    // that they stay paired.
    EXPECT_EQ(main[0].command, 32776);
    EXPECT_EQ(main[0].text, u"Restore");
    EXPECT_EQ(main[2].command, 32773);
    EXPECT_EQ(main[3].text, u"Exit");
    const std::vector<MenuItemText> tray = LoadMenuTexts(kTrayMenu, 0);
    ASSERT_EQ(tray.size(), 5u);
    EXPECT_EQ(tray[0].command, 32771);
    EXPECT_EQ(tray[3].command, 32791);
    // A missing text does not drop the item, so the menu keeps its five entries and their
    // positions.
    EXPECT_EQ(tray[4].text, u"#Error");  // MENU_33 is not in the fixture
    // An unknown menu id gives an empty list rather than a list of error texts.
    EXPECT_TRUE(LoadMenuTexts(141, 0).empty());
}

}  // namespace
}  // namespace rx::skin
