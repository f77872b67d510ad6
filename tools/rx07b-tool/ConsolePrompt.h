// Message boxes of the model printed on standard error: the tool has no windows, and nobody is
// there to pick files or colours.
#pragma once

#include "platform/Prompt.h"

namespace rx::tool {

class ConsolePrompt : public platform::Prompt {
  public:
    platform::PromptAnswer Message(const std::u16string& text, const std::u16string& caption,
                                   platform::PromptButtons buttons, platform::PromptIcon icon,
                                   bool topMost) override;
    std::optional<std::filesystem::path> OpenFile(const std::u16string& caption,
                                                  const std::filesystem::path& folder,
                                                  const std::u16string& filter) override;
    std::optional<std::filesystem::path> SaveFile(const std::u16string& caption,
                                                  const std::filesystem::path& suggested,
                                                  const std::u16string& filter) override;
    std::optional<std::uint32_t> PickColour(std::uint32_t initial) override;
};

}  // namespace rx::tool
