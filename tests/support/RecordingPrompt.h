// The prompt tests install: records every message box and answers Ok, answers the colour dialog
// with a set colour (or cancels) and records what it was asked. It is the process-wide prompt for
// its lifetime, and may be called from any thread (device threads show message boxes too).
#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/Prompt.h"

namespace rx::testing {

class RecordingPrompt : public platform::Prompt {
  public:
    RecordingPrompt() : previous_(platform::SetPrompt(this)) {}
    ~RecordingPrompt() override { platform::SetPrompt(previous_); }
    RecordingPrompt(const RecordingPrompt&) = delete;
    RecordingPrompt& operator=(const RecordingPrompt&) = delete;

    std::vector<std::u16string> Texts() const { return Locked(texts_); }
    std::vector<std::u16string> Captions() const { return Locked(captions_); }
    std::vector<platform::PromptIcon> Icons() const { return Locked(icons_); }
    std::vector<std::uint32_t> ColoursAsked() const { return Locked(coloursAsked_); }
    void SetColourAnswer(std::optional<std::uint32_t> answer) {
        std::lock_guard guard(lock_);
        colourAnswer_ = answer;
    }

    platform::PromptAnswer Message(const std::u16string& text, const std::u16string& caption,
                                   platform::PromptButtons, platform::PromptIcon icon,
                                   bool) override {
        std::lock_guard guard(lock_);
        texts_.push_back(text);
        captions_.push_back(caption);
        icons_.push_back(icon);
        return platform::PromptAnswer::Ok;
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
    std::optional<std::uint32_t> PickColour(std::uint32_t initial) override {
        std::lock_guard guard(lock_);
        coloursAsked_.push_back(initial);
        return colourAnswer_;
    }

  private:
    template <typename T>
    std::vector<T> Locked(const std::vector<T>& values) const {
        std::lock_guard guard(lock_);
        return values;
    }

    platform::Prompt* previous_;
    mutable std::mutex lock_;
    std::vector<std::u16string> texts_;
    std::vector<std::u16string> captions_;
    std::vector<platform::PromptIcon> icons_;
    std::vector<std::uint32_t> coloursAsked_;
    std::optional<std::uint32_t> colourAnswer_;
};

}  // namespace rx::testing
