// Every text the user reads is looked up by key in the language file beside the executable
// ("Lang" + language id as four hex digits + ".ini"), in section TEXT, LIGHT or MODE. A missing
// file, section or key reads "#Error"; a present key with an empty value reads "".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace rx::skin {

// The language message: message number and the tag it carries in wParam.
inline constexpr std::uint32_t kLanguageMessage = 0x5041;
inline constexpr std::uint32_t kLanguageTag = 0x4C414E47;  // 'LANG'

// The stored choice ("dwLanguageId" in the keyboard key), or the system's language folded
// through the regional map, stored when chosen.
std::uint32_t GetLanguageId();
// Position 0..2 of GetLanguageId() in the supported-language table, 0 when absent.
int GetLanguageIndex();

std::u16string LoadText(std::u16string_view key, int languageIndex);
std::u16string LoadLightText(std::u16string_view key, int languageIndex);
std::u16string LoadModeText(std::u16string_view key, int languageIndex);

}  // namespace rx::skin
