// Shared pieces of the key store, profile file and presence tests: a language file with the texts
// the key store shows, and a prompt that records every message.
#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/Prompt.h"

namespace rx::testing {

// Language texts of the test language file (section TEXT).
inline constexpr char16_t kMacroPrefix[] = u"Macro ";
inline constexpr char16_t kTooLongText[] = u"Too many macros";
inline constexpr char16_t kSpaceTightText[] = u"Names left out";
inline constexpr char16_t kFormatErrorText[] = u"Not a profile file: ";
inline constexpr char16_t kMatrixPromptText[] = u"No default matrix";

// Writes the language file into a folder of its own and makes it the program folder.
void InstallTestLanguage();

// Records every message box and answers Ok; installed for its lifetime.
class RecordingPrompt : public platform::Prompt {
  public:
    RecordingPrompt();
    ~RecordingPrompt() override;
    std::vector<std::u16string> Texts();

    platform::PromptAnswer Message(const std::u16string& text, const std::u16string& caption,
                                   platform::PromptButtons buttons, platform::PromptIcon icon,
                                   bool topMost) override;
    std::optional<std::filesystem::path> OpenFile(const std::u16string&,
                                                  const std::filesystem::path&,
                                                  const std::u16string&) override;
    std::optional<std::filesystem::path> SaveFile(const std::u16string&,
                                                  const std::filesystem::path&,
                                                  const std::u16string&) override;
    std::optional<std::uint32_t> PickColour(std::uint32_t) override;

  private:
    Prompt* previous_;
    std::mutex lock_;
    std::vector<std::u16string> texts_;
};

}  // namespace rx::testing
