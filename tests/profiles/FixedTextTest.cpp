// Texts with a fixed wording of their own: the language file's value when it has the key, the
// fixed wording when it lacks it.
#include <gtest/gtest.h>

#include "lang/LanguageTables.h"
#include "tests/support/LanguageFolder.h"
#include "ui/dialogs/FixedText.h"

using namespace rx;

TEST(FixedText, LanguageFileValueOrTheFixedWording) {
    rx::test::LanguageFolder folder;
    folder.WriteLanguageFile("[TEXT]\nUPDATE_NO_BOOT=Not now\nUPDATE_BACKUP_DONE=\n");
    const struct {
        const char16_t* key;
        std::u16string expected;
    } cases[] = {{u"UPDATE_NO_BOOT", u"Not now"},
                 {u"UPDATE_BACKUP_DONE", u""},
                 {u"UPDATE_CHOOSE_FILE", u"fixed"}};
    for (const auto& c : cases) {
        EXPECT_EQ(ui::TextOr(c.key, u"fixed", skin::GetLanguageIndex()), c.expected);
    }
}
