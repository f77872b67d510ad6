// Texts of the language file that have a fixed wording of their own: a language file made before
// the key existed shows that wording instead of "#Error".
#pragma once

#include <string>
#include <string_view>

namespace rx::ui {

// The message of a profile file backup that could not be written (key "UPDATE_BACKUP_FAILED").
inline constexpr std::u16string_view kBackupFailedText = u"备份失败,请重新备份!";

// Section TEXT's `key` in language `languageIndex`, or `fixed` when the language file lacks it.
std::u16string TextOr(std::u16string_view key, std::u16string_view fixed, int languageIndex);

}  // namespace rx::ui
