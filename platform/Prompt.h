// Message boxes and file dialogs behind one interface, so that the model and the device layer can
// ask the user without knowing the toolkit, and tests can answer and read every prompt.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace rx::platform {

enum class PromptButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class PromptAnswer { Ok, Cancel, Yes, No, Retry };
enum class PromptIcon { None, Information, Warning, Error, Question };

class Prompt {
  public:
    virtual ~Prompt() = default;
    // A modal message box; `topMost` keeps it above other windows.
    virtual PromptAnswer Message(const std::u16string& text, const std::u16string& caption,
                                 PromptButtons buttons, PromptIcon icon, bool topMost) = 0;
    // File dialogs; `filter` is a toolkit-neutral "Name (*.ext)" string. nullopt when cancelled.
    virtual std::optional<std::filesystem::path> OpenFile(const std::u16string& caption,
                                                          const std::filesystem::path& folder,
                                                          const std::u16string& filter) = 0;
    virtual std::optional<std::filesystem::path> SaveFile(const std::u16string& caption,
                                                          const std::filesystem::path& suggested,
                                                          const std::u16string& filter) = 0;
    // The colour dialog; colours are 0x00BBGGRR. nullopt when cancelled.
    virtual std::optional<std::uint32_t> PickColour(std::uint32_t initial) = 0;
};

// The process-wide prompt. Until one is installed, a silent prompt answers Cancel/No to
// everything and records nothing.
Prompt& CurrentPrompt();
// Installs `prompt` (not owned; null restores the silent one). Returns the previous one.
Prompt* SetPrompt(Prompt* prompt);

}  // namespace rx::platform
