#include "tools/rx07b-tool/ConsolePrompt.h"

#include <iostream>

#include "platform/TextCodec.h"

namespace rx::tool {

platform::PromptAnswer ConsolePrompt::Message(const std::u16string& text, const std::u16string&,
                                              platform::PromptButtons buttons, platform::PromptIcon,
                                              bool) {
    std::cerr << platform::ToUtf8(text) << '\n';
    // A question nobody answers is declined.
    switch (buttons) {
        case platform::PromptButtons::Ok:
        case platform::PromptButtons::OkCancel:
            return platform::PromptAnswer::Ok;
        case platform::PromptButtons::RetryCancel:
            return platform::PromptAnswer::Cancel;
        default:
            return platform::PromptAnswer::No;
    }
}

std::optional<std::filesystem::path> ConsolePrompt::OpenFile(const std::u16string&,
                                                             const std::filesystem::path&,
                                                             const std::u16string&) {
    return std::nullopt;
}

std::optional<std::filesystem::path> ConsolePrompt::SaveFile(const std::u16string&,
                                                             const std::filesystem::path&,
                                                             const std::u16string&) {
    return std::nullopt;
}

std::optional<std::uint32_t> ConsolePrompt::PickColour(std::uint32_t) {
    return std::nullopt;
}

}  // namespace rx::tool
