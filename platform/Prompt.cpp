/*
 * Turns a message box question into a request whose default answer fits its buttons, and keeps the
 * prompt that the process asks. Message settles the default and hands the request to Ask, which
 * each prompt implements in its own way. Installed holds one atomic pointer; while it is null,
 * CurrentPrompt falls back to Silent, so callers have a prompt without any set-up.
 */
#include "platform/Prompt.h"

#include <atomic>

namespace rx::platform {

bool Offers(PromptButtons buttons, PromptAnswer answer) {
    switch (buttons) {
        case PromptButtons::Ok:
            return answer == PromptAnswer::Ok;
        case PromptButtons::OkCancel:
            return answer == PromptAnswer::Ok || answer == PromptAnswer::Cancel;
        case PromptButtons::YesNo:
            return answer == PromptAnswer::Yes || answer == PromptAnswer::No;
        case PromptButtons::YesNoCancel:
            return answer == PromptAnswer::Yes || answer == PromptAnswer::No ||
                   answer == PromptAnswer::Cancel;
        case PromptButtons::RetryCancel:
            return answer == PromptAnswer::Retry || answer == PromptAnswer::Cancel;
    }
    // Reached only by a value outside the enumeration, which offers nothing.
    return false;
}

PromptAnswer DecliningAnswer(PromptButtons buttons) {
    switch (buttons) {
        case PromptButtons::Ok:
            return PromptAnswer::Ok;  // the only answer such a box has
        case PromptButtons::YesNo:
            return PromptAnswer::No;
        default:
            return PromptAnswer::Cancel;
    }
}

PromptAnswer Prompt::Message(const std::u16string& text, const std::u16string& caption,
                             PromptButtons buttons, PromptIcon icon, bool topMost,
                             std::optional<PromptAnswer> defaultButton) {
    // A Yes default on an OkCancel box fails Offers and becomes Cancel; so does a missing one,
    // since the optional is tested before it is read.
    const PromptAnswer named = defaultButton && Offers(buttons, *defaultButton)
                                   ? *defaultButton
                                   : DecliningAnswer(buttons);
    return Ask({text, caption, buttons, icon, topMost, named});
}

namespace {

// Answers as a user who dismisses every box would.
class SilentPrompt final : public Prompt {
  public:
    PromptAnswer Ask(const MessageRequest& request) override { return request.defaultButton; }
    std::optional<std::filesystem::path> OpenFile(const FileRequest&) override {
        return std::nullopt;
    }
    std::optional<std::filesystem::path> SaveFile(const FileRequest&) override {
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
    // Loaded once, so that a SetPrompt between the test and the use cannot turn the pointer null.
    Prompt* p = Installed().load();
    return p ? *p : Silent();
}

Prompt* SetPrompt(Prompt* prompt) {
    Prompt* previous = Installed().exchange(prompt);
    // Never null: the first call gets the silent prompt, which can be handed back later to restore
    // that state.
    return previous ? previous : &Silent();
}

}  // namespace rx::platform
