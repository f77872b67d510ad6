// The key prompt of one entry: its text by action type and the assigned mark, against the
// shipped language file.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <fstream>
#include <string>

#include "lang/LanguageTables.h"
#include "model/KeyCatalogue.h"
#include "model/KeyStore.h"
#include "platform/AppPaths.h"
#include "tests/support/MainWindowSession.h"
#include "ui/dialogs/KeyPromptText.h"

using namespace rx;

namespace {

// Language index 0 is the one the fixture also gives to texts_, so the expected strings and those
// under test are looked up in the same language.
std::u16string T(const char16_t* key) {
    return skin::LoadText(key, 0);
}

class KeyPromptText : public ::testing::Test {
  protected:
    void SetUp() override {
        // This has to come before the first lookup. The members are built before SetUp runs, so
        // texts_ already exists when the paths are set.
        platform::SetPaths(platform::BuildPathTable(std::filesystem::path(RX_DIST_DIR) / "rx07b"));
        // With "#Error" on both sides the comparisons would agree on the error text and prove
        // nothing, so the fixture stops here.
        ASSERT_NE(T(u"KEY_PROMPT_SET"), u"#Error") << "the program folder has no language file";
        model::MacroRecord macro;
        // The macro entries below refer to this number: an entry with 7 finds "Combo", one with 9
        // finds no macro.
        macro.SetId(7);
        macro.SetName(u"Combo");
        ASSERT_EQ(store_.SetMacros({macro}), 1);
    }
    model::KeyStore store_;
    ui::PromptTexts texts_{0};
};

}  // namespace

TEST_F(KeyPromptText, NamesTheActionByType) {
    using model::KeyActionType;
    const std::u16string set = u"Tab" + T(u"KEY_PROMPT_SET");
    // A macro that is not in the store leaves its name empty but keeps the bracket. Type number 9
    // falls to the "other" text. Media numbers are shown under key names: 1 becomes key 290 and 17
    // becomes key 364. Function 10 takes FUNC_KEY_DESC11, one higher than its number.
    const struct {
        model::KeyEntry entry;
        std::u16string expected;
    } cases[] = {
        {{KeyActionType::Default, 0, 48, 0, 0}, u"Tab"},
        {{KeyActionType::Disabled, 0, 0, 0, 0}, set + T(u"KEY_PROMPT_DISABLED") + u")"},
        {{KeyActionType::LaunchProgram, 0, 12, 0, 0}, set + T(u"KEY_PROMPT_PROGRAM") + u")"},
        {{KeyActionType::StopMacro, 0, 0, 0, 0}, set + T(u"KEY_PROMPT_STOP_MACRO") + u")"},
        {{KeyActionType::TextBlock, 0, 40, 0, 0}, set + T(u"KEY_PROMPT_TEXT") + u")"},
        {{static_cast<KeyActionType>(9), 0, 0, 0, 0}, set + T(u"KEY_PROMPT_OTHER") + u")"},
        {{KeyActionType::SingleKey, 0, 48, 0, 0},
         set + T(u"KEY_PROMPT_SINGLE") + model::KeyName(48, 0) + u")"},
        {{KeyActionType::SingleKey, 0, 369, 0, 0},
         set + T(u"KEY_PROMPT_SINGLE") + model::KeyName(369, 0) + u")"},
        {{KeyActionType::Macro, 3, 7, 0, 0}, set + T(u"KEY_PROMPT_MACRO") + u"Combo)"},
        {{KeyActionType::Macro, 3, 9, 0, 0}, set + T(u"KEY_PROMPT_MACRO") + u")"},
        {{KeyActionType::Multimedia, 0, 1, 0, 0},
         set + T(u"KEY_PROMPT_MEDIA") + model::KeyName(290, 0) + u")"},
        {{KeyActionType::Multimedia, 0, 17, 0, 0},
         set + T(u"KEY_PROMPT_MEDIA") + model::KeyName(364, 0) + u")"},
        {{KeyActionType::Function, 0, 10, 0, 0},
         set + T(u"KEY_PROMPT_FUNCTION") + T(u"FUNC_KEY_DESC11") + u")"},
    };
    for (const auto& c : cases) {
        const std::u16string text = ui::KeyPromptText(u"Tab", c.entry, store_, texts_);
        EXPECT_EQ(text, c.expected) << "type " << static_cast<int>(c.entry.type);
    }
}

TEST_F(KeyPromptText, BuildSetsTooltipAndMarkAndCutsLongTexts) {
    // Qt needs an application object before a widget such as the button can be constructed.
    test::Application();
    controls::CPngButton button;
    ui::BuildKeyPrompt(button, u"G4", {model::KeyActionType::Macro, 1, 7, 0, 0}, store_, texts_);
    EXPECT_TRUE(button.IsSelected());
    EXPECT_EQ(button.TooltipText().toStdU16String(),
              u"G4" + T(u"KEY_PROMPT_SET") + T(u"KEY_PROMPT_MACRO") + u"Combo)");

    // The button is reused on purpose: the default entry has to clear the mark and the longer
    // tooltip left by the macro.
    ui::BuildKeyPrompt(button, u"G4", {}, store_, texts_);
    EXPECT_FALSE(button.IsSelected());
    EXPECT_EQ(button.TooltipText(), "G4");

    // The default entry adds nothing to the title, so the cut is seen on the title alone: 300
    // characters go in, 259 come out.
    const std::u16string longTitle(300, u'x');
    EXPECT_EQ(ui::KeyPromptText(longTitle, {}, store_, texts_), std::u16string(259, u'x'));
}

// Kept texts follow the language file: an edited file is read again, as every other text is.
TEST_F(KeyPromptText, KeptTextsFollowAnEditedLanguageFile) {
    QTemporaryDir folder;
    const std::filesystem::path program = folder.path().toStdString();
    platform::SetPaths(platform::BuildPathTable(program / "rx07b"));
    // The stream is a temporary, so it is flushed and closed at the end of the statement and the
    // next lookup finds a complete file. The file lies beside the "rx07b" path, not below it.
    const auto writeLanguage = [&program](const char* setText) {
        std::ofstream(program / "Lang0409.ini")
            << "[TEXT]\nKEY_PROMPT_SET=" << setText << "\nKEY_PROMPT_DISABLED=off\n";
    };
    writeLanguage("/");
    ui::PromptTexts texts(0);
    const model::KeyEntry disabled{model::KeyActionType::Disabled, 0, 0, 0, 0};
    texts.FollowLanguageFile();
    EXPECT_EQ(ui::KeyPromptText(u"A", disabled, store_, texts), u"A/off)");

    // The new text is one character longer, so the edited file differs in size as well as in
    // content.
    writeLanguage("//");
    EXPECT_EQ(ui::KeyPromptText(u"A", disabled, store_, texts), u"A/off)");  // kept
    texts.FollowLanguageFile();
    EXPECT_EQ(ui::KeyPromptText(u"A", disabled, store_, texts), u"A//off)");
}
