#include "platform/Prompt.h"

#include <atomic>

namespace rx::platform {

namespace {

// Answers as a user who dismisses every box would.
class SilentPrompt final : public Prompt {
  public:
    PromptAnswer Message(const std::u16string&, const std::u16string&, PromptButtons buttons,
                         PromptIcon, bool) override {
        switch (buttons) {
            case PromptButtons::Ok:
                return PromptAnswer::Ok;  // the only answer such a box has
            case PromptButtons::YesNo:
                return PromptAnswer::No;
            default:
                return PromptAnswer::Cancel;
        }
    }
    std::optional<std::filesystem::path> OpenFile(const std::u16string&,
                                                  const std::filesystem::path&,
                                                  const std::u16string&) override {
        return std::nullopt;
    }
    std::optional<std::filesystem::path> SaveFile(const std::u16string&,
                                                  const std::filesystem::path&,
                                                  const std::u16string&) override {
        return std::nullopt;
    }
    std::optional<std::uint32_t> PickColour(std::uint32_t) override { return std::nullopt; }
};

SilentPrompt& Silent() {
    static SilentPrompt silent;
    return silent;
}

std::atomic<Prompt*>& Installed() {
    static std::atomic<Prompt*> installed{nullptr};
    return installed;
}

}  // namespace

Prompt& CurrentPrompt() {
    Prompt* p = Installed().load();
    return p ? *p : Silent();
}

Prompt* SetPrompt(Prompt* prompt) {
    Prompt* previous = Installed().exchange(prompt);
    return previous ? previous : &Silent();
}

}  // namespace rx::platform
