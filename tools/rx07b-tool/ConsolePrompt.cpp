/*
 * Prints a message as UTF-8 on standard error and answers at once with the request's own default
 * button, while the file and colour pickers hand back an empty optional, so no call waits for
 * input.
 */
#include "tools/rx07b-tool/ConsolePrompt.h"

#include <iostream>

#include "platform/TextCodec.h"

namespace rx::tool {

platform::PromptAnswer ConsolePrompt::Ask(const platform::MessageRequest& request) {
    std::cerr << platform::ToUtf8(request.text) << '\n';
    // A question nobody answers gets its default answer.
    return request.defaultButton;
}

std::optional<std::filesystem::path> ConsolePrompt::OpenFile(const platform::FileRequest&) {
    return std::nullopt;
}

std::optional<std::filesystem::path> ConsolePrompt::SaveFile(const platform::FileRequest&) {
    return std::nullopt;
}

std::optional<std::uint32_t> ConsolePrompt::PickColour(std::uint32_t) {
    return std::nullopt;
}

}  // namespace rx::tool
