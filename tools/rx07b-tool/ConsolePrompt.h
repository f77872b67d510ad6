// Message boxes of the model printed on standard error: the tool has no windows, and nobody is
// there to pick files or colours.
#pragma once

#include "platform/Prompt.h"

namespace rx::tool {

class ConsolePrompt : public platform::Prompt {
  public:
    platform::PromptAnswer Ask(const platform::MessageRequest& request) override;
    std::optional<std::filesystem::path> OpenFile(const platform::FileRequest& request) override;
    std::optional<std::filesystem::path> SaveFile(const platform::FileRequest& request) override;
    std::optional<std::uint32_t> PickColour(std::uint32_t initial) override;
};

}  // namespace rx::tool
