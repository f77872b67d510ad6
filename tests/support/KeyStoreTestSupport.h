// Shared pieces of the key store, profile file and presence tests: a language file with the texts
// the key store shows, and the prompt that records every message.
#pragma once

#include "tests/support/RecordingPrompt.h"

namespace rx::test {

// Language texts of the test language file (section TEXT).
inline constexpr char16_t kMacroPrefix[] = u"Macro ";
inline constexpr char16_t kTooLongText[] = u"Too many macros";
inline constexpr char16_t kSpaceTightText[] = u"Names left out";
inline constexpr char16_t kFormatErrorText[] = u"Not a profile file: ";
inline constexpr char16_t kMatrixPromptText[] = u"No default matrix";

// Writes the language file into a folder of its own and makes it the program folder.
void InstallTestLanguage();

}  // namespace rx::test
