/*
 * Looks a text up in the language file and puts the caller's fixed wording in place of the
 * missing-text marker.
 */
#include "ui/dialogs/FixedText.h"

#include "lang/LanguageTables.h"

namespace rx::ui {

namespace {

constexpr std::u16string_view kMissingText = u"#Error";

}  // namespace

std::u16string TextOr(std::u16string_view key, std::u16string_view fixed, int languageIndex) {
    std::u16string text = skin::LoadText(key, languageIndex);
    return text == kMissingText ? std::u16string(fixed) : text;
}

}  // namespace rx::ui
