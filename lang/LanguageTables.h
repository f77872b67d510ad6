// Every text the user reads is looked up by key in the language file beside the executable
// ("Lang" + language id as four hex digits + ".ini"), in section TEXT, LIGHT or MODE. A missing
// file, section or key reads "#Error"; a present key with an empty value reads "".
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "platform/ProgramMessages.h"

namespace rx::skin {

// The stored choice ("dwLanguageId" in the keyboard key), or the system's language folded
// through the regional map, stored when chosen.
std::uint32_t GetLanguageId();
// Position 0..2 of GetLanguageId() in the supported-language table, 0 when absent.
int GetLanguageIndex();

// The id of a supported-language table entry (0x0409, 0x0409, 0x0409, 0); an index outside 0..3
// is treated as 0.
std::uint32_t LanguageIdOfIndex(int languageIndex);
// Folds a regional variant onto the language whose file is used (0x0809 onto 0x0409, ...).
std::uint32_t FoldRegionalLanguage(std::uint32_t languageId);
// The language file of an index: "Lang%04X.ini" in the program folder.
std::filesystem::path LanguageFile(int languageIndex);

// The text of `key` in section TEXT, LIGHT or MODE of the language file of `languageIndex`, at
// most 259 characters.
std::u16string LoadText(std::u16string_view key, int languageIndex);
std::u16string LoadLightText(std::u16string_view key, int languageIndex);
std::u16string LoadModeText(std::u16string_view key, int languageIndex);
// A number that changes whenever the language file of `languageIndex` is read anew (it was edited
// or replaced): texts kept by a caller are current while it stays the same.
std::uint64_t LanguageFileGeneration(int languageIndex);

// Sends a message to the main window and returns when it was handled.
using LanguageMessageSender =
    std::function<void(std::uint32_t message, std::uint32_t wParam, std::int64_t lParam)>;
// Makes every open window re-read its texts: sends the language message with the index (one
// outside 0..3 becomes 0) through `send`.
void ApplyLanguage(int languageIndex, const LanguageMessageSender& send);
// The check every handler of the language message makes first: a wrong tag means the message
// is not ours and nothing changes.
inline bool IsLanguageMessage(std::uint32_t message, std::uint32_t wParam) {
    return message == kLanguageMessage && wParam == kLanguageTag;
}

}  // namespace rx::skin
