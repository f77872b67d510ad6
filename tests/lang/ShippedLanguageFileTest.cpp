// Checks of the language file the program ships, against the catalogue and the program's own
// lookups.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "lang/TextFormat.h"
#include "model/KeyCatalogue.h"
#include "platform/IniFile.h"
#include "platform/TextCodec.h"
#include "skin/MenuText.h"

namespace rx::skin {
namespace {

using platform::IniDocument;

// RX_DIST_DIR is a macro set by the build, so the tests read the distributed file itself, not a
// copy kept for testing.
const std::filesystem::path kShippedFile = std::filesystem::path(RX_DIST_DIR) / "Lang0409.ini";

// Failure messages are streamed as narrow text, so keys and prompts are turned into UTF-8 before
// they are printed.
std::string Narrow(std::u16string_view text) {
    return platform::ToUtf8(text);
}

class ShippedLanguageFile : public ::testing::Test {
  protected:
    // The assertion is fatal: when the file is absent, googletest skips the test body, so no test
    // runs against an empty document.
    void SetUp() override {
        ASSERT_TRUE(std::filesystem::exists(kShippedFile)) << kShippedFile;
        document_ = IniDocument::Load(kShippedFile);
    }
    // A missing key and a key with an empty value both come back as an empty string. A check that
    // must tell the two apart asks document_.Value directly, as EveryLookedUpKeyIsThere does.
    std::u16string Text(std::u16string_view section, std::u16string_view key) const {
        return document_.Value(section, key).value_or(u"");
    }
    IniDocument document_;
};

TEST_F(ShippedLanguageFile, EveryNamedCatalogueRowHasAName) {
    int named = 0;
    for (int row = 0; row < model::kCatalogueRows; ++row) {
        const std::u16string_view key = model::Row(row).languageKey;
        // Rows with an empty language key take their name from elsewhere or have none, so they are
        // passed over and not counted.
        if (!key.empty()) {
            ++named;
            EXPECT_FALSE(Text(u"TEXT", key).empty()) << Narrow(key);
        }
    }
    // The exact count keeps the loop from passing with nothing checked, for example if the
    // catalogue lost its language keys.
    EXPECT_EQ(named, 156);  // every named row but F13, which has no language key
}

TEST_F(ShippedLanguageFile, FormatsHoldExactlyTheirConversions) {
    // Values the program fills, with the conversions of their arguments; every other value is
    // shown as it stands, or used as a prefix or a name, and holds no conversion at all.
    const std::map<std::u16string, std::u16string> formats = {{u"UNKNOWN_KEY", u"d"},
                                                              {u"MACRO_ERR_MAX", u"d"},
                                                              {u"MACRO_ACTION_ERR_DELAY_MAX", u"d"},
                                                              {u"MACRO_METER_TEXT", u"dd"},
                                                              {u"PROFILE_FORMAT_ERROR", u"s"},
                                                              {u"MAIN_NO_ACCESS_PROMPT", u"s"},
                                                              {u"UPDATE_SAFETY_NOTE", u"s"},
                                                              {u"UPDATE_SAFETY_FAILED", u"s"},
                                                              {u"UPDATE_RESTORE_PROMPT", u"s"},
                                                              {u"UPDATE_RESTORE_FAILED", u"s"},
                                                              {u"UPDATE_RESTORE_DAMAGED", u"s"},
                                                              {u"RULES_PROFILE_N", u"d"},
                                                              {u"RULES_STATUS_RULE", u"ds"},
                                                              {u"RULES_STATUS_DEFAULT", u"d"},
                                                              {u"MAIN_SPARE_KEY", u"d"}};
    // FormatConversions returns the conversion letters in order, so both their kind and their
    // sequence are compared: MACRO_METER_TEXT must take two numbers, and RULES_STATUS_RULE a
    // number first and a string second. A key missing from the file reads as empty text and fails
    // here as well.
    for (const auto& [key, letters] : formats) {
        EXPECT_EQ(FormatConversions(Text(u"TEXT", key)), letters) << Narrow(key);
    }
    for (const char16_t* section : {u"TEXT", u"LIGHT", u"MODE"}) {
        for (const std::u16string& key : document_.Keys(section)) {
            const std::u16string value = Text(section, key);
            // The length is counted in UTF-16 units, so a character outside the basic plane counts
            // as two.
            EXPECT_LE(value.size(), 259u) << Narrow(key);
            if (!formats.contains(key)) {
                // The search is for the bare percent sign, so even an escaped %% is refused in a
                // text that is shown as it stands.
                EXPECT_EQ(value.find(u'%'), std::u16string::npos) << Narrow(key);
            }
        }
    }
    // One shipped format is also filled for real, which shows that the number reaches the finished
    // text and not just that the letters agree.
    EXPECT_NE(FormatText(Text(u"TEXT", u"MACRO_ERR_MAX"), {std::int64_t{100}}).find(u"100"),
              std::u16string::npos);
}

// A prompt is joined from a key name, KEY_PROMPT_SET, the text of its kind, an optional action
// name and a closing bracket. The code adds only the closing bracket, so the opening one and the
// blanks around the pieces have to come from the language file.
TEST_F(ShippedLanguageFile, KeyPromptsReadAsOneSentence) {
    const std::u16string set = Text(u"TEXT", u"KEY_PROMPT_SET");
    // The four that name an action are followed by the name; the others by nothing.
    const struct {
        const char16_t* kind;
        const char16_t* name;
    } prompts[] = {{u"KEY_PROMPT_SINGLE", u"Esc"},  {u"KEY_PROMPT_MACRO", u"Esc"},
                   {u"KEY_PROMPT_MEDIA", u"Esc"},   {u"KEY_PROMPT_FUNCTION", u"Esc"},
                   {u"KEY_PROMPT_DISABLED", u""},   {u"KEY_PROMPT_PROGRAM", u""},
                   {u"KEY_PROMPT_STOP_MACRO", u""}, {u"KEY_PROMPT_TEXT", u""},
                   {u"KEY_PROMPT_OTHER", u""}};
    for (const auto& [kind, name] : prompts) {
        const std::u16string prompt =
            u"Caps Lock" + set + Text(u"TEXT", kind) + std::u16string(name) + u")";
        const std::string text = Narrow(prompt);
        EXPECT_EQ(std::count(text.begin(), text.end(), '('), 1) << text;
        EXPECT_LT(text.find('('), text.find(')')) << text;
        // Each pattern is a fault of joining: a doubled blank where two pieces both bring one, a
        // blank just inside a bracket, or no blank between the key name and the opening bracket.
        for (const char* flaw : {"  ", " )", "( ", "Lock(", "Esc )"}) {
            EXPECT_EQ(text.find(flaw), std::string::npos) << text;
        }
        EXPECT_NE(text.find(" (", 0), std::string::npos) << text;
        // With an empty name this asks for no more than a closing bracket at the end, which is why
        // a blank before that bracket is refused separately below.
        EXPECT_TRUE(text.ends_with(Narrow(std::u16string(name)) + ")")) << text;
        EXPECT_FALSE(text.ends_with(" )")) << text;
    }
}

// The text keys the program's sources look up: literal first arguments of LoadText,
// LoadLightText and LoadModeText, and of every helper whose parameter is named textKey. A
// literal that is only the start of a key built at run time is not a key.
std::set<std::pair<std::u16string, std::u16string>> LookedUpKeys() {
    // The sources are read into memory once, because they are searched first for helper functions
    // and then again for every function found.
    std::vector<std::string> sources;
    // The tests folder is not in this list, so a key that is named only in a test does not count
    // as looked up.
    for (const char* folder :
         {"app", "ui", "controls", "skin", "model", "device", "platform", "tools", "korvel"}) {
        const std::filesystem::path root = std::filesystem::path(RX_SOURCE_DIR) / folder;
        if (!std::filesystem::exists(root)) {
            continue;
        }
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
            const auto ext = entry.path().extension();
            if (entry.is_regular_file() && (ext == ".cpp" || ext == ".h")) {
                std::ifstream in(entry.path());
                std::stringstream text;
                text << in.rdbuf();
                sources.push_back(text.str());
            }
        }
    }
    std::map<std::string, std::u16string> sectionOfFunction = {
        {"LoadText", u"TEXT"}, {"LoadLightText", u"LIGHT"}, {"LoadModeText", u"MODE"}};
    // Matches a function definition: a name, a parameter list containing the word textKey, an
    // optional const and an opening brace. A declaration ending in a semicolon does not match, nor
    // does a parameter list with nested brackets.
    const std::regex helper(R"((\w+)\s*\([^();{}]*\btextKey\b[^();{}]*\)\s*(const\s*)?\{)");
    for (const std::string& source : sources) {
        for (auto it = std::sregex_iterator(source.begin(), source.end(), helper);
             it != std::sregex_iterator(); ++it) {
            // emplace keeps an entry that is already there, so if LoadLightText itself has a
            // parameter named textKey it stays with LIGHT and is not moved to TEXT.
            sectionOfFunction.emplace((*it)[1].str(), u"TEXT");
        }
    }
    std::set<std::pair<std::u16string, std::u16string>> keys;
    for (const auto& [function, section] : sectionOfFunction) {
        // The literal must be followed by a comma or a closing bracket.
        // LoadText(u"KEY_PROMPT_SET") is therefore collected, while LoadText(u"FUNC_KEY_DESC" +
        // number) is not, and keys of that sort are added by the caller.
        const std::regex call("\\b" + function + R"(\s*\(\s*u"([^"]+)\"\s*[,)])");
        for (const std::string& source : sources) {
            for (auto it = std::sregex_iterator(source.begin(), source.end(), call);
                 it != std::sregex_iterator(); ++it) {
                keys.emplace(section, platform::FromUtf8((*it)[1].str()));
            }
        }
    }
    return keys;
}

TEST_F(ShippedLanguageFile, EveryLookedUpKeyIsThere) {
    std::set<std::pair<std::u16string, std::u16string>> keys = LookedUpKeys();
    // Without this check a wrong source folder or a pattern that matches nothing would leave few
    // keys to verify, and the test would still pass.
    EXPECT_TRUE(keys.contains({u"TEXT", u"UNKNOWN_KEY"}));  // the scan finds the program's own
    // Keys built at run time.
    for (int n = 1; n <= 11; ++n) {
        keys.emplace(u"TEXT", u"FUNC_KEY_DESC" + platform::FromUtf8(std::to_string(n)));
    }
    for (int n = 1; n <= 5; ++n) {
        keys.emplace(u"TEXT", u"A" + platform::FromUtf8(std::to_string(n)));
    }
    for (int mode = 1; mode <= 20; ++mode) {
        // Mode 19 is left out, so the file may lack a name for it without failing.
        if (mode != 19) {
            keys.emplace(u"MODE", platform::FromUtf8(std::to_string(mode)));
        }
    }
    for (const char16_t* label :
         {u"Usb", u"Deng", u"Light", u"FX", u"Speed", u"Color", u"JColor", u"DC", u"Tool"}) {
        keys.emplace(u"LIGHT", label);
    }
    // Menu keys sit in tables rather than in calls, so the scan cannot find them and they are
    // taken from the tables directly.
    for (const int menu : {kTrayMenu, kMainMenu}) {
        for (const MenuItemTextKey& item : MenuTextKeys(menu)) {
            keys.emplace(u"TEXT", item.textKey);
        }
    }
    for (const auto& [section, key] : keys) {
        // Only presence is required; a key with an empty value passes.
        EXPECT_TRUE(document_.Value(section, key).has_value())
            << Narrow(section) << " " << Narrow(key);
    }
}

}  // namespace
}  // namespace rx::skin
