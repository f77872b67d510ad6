// What a key prompt says: the tooltip text of a key or G button for the entry of its slot, made of
// language texts and key names, and the assigned mark. The main window's key buttons and the key
// assignment dialog both use it.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "controls/CPngButton.h"
#include "model/KeyCatalogue.h"
#include "model/KeyEntry.h"
#include "model/KeyStore.h"

namespace rx::ui {

inline constexpr std::size_t kKeyPromptCapacity = 260;  // at most 259 characters

// The multimedia keys, in the order of a Multimedia entry's index.
inline constexpr std::array<std::uint16_t, 18> kMultimediaKeyIds = {
    365, 290, 292, 272, 281, 302, 304, 288, 306, 359, 360, 362, 361, 358, 357, 363, 289, 364};

// The language texts and key names prompts are made of, each read from the language file once
// while the file stays the same: a refresh of all prompts would otherwise look up some four
// hundred texts.
class PromptTexts {
  public:
    explicit PromptTexts(int languageIndex) : language_(languageIndex) {}
    int Language() const { return language_; }
    // Forgets the kept texts when the language file was edited or replaced since they were read.
    void FollowLanguageFile();
    // LoadText of section TEXT.
    const std::u16string& Text(const std::u16string& key);
    // KeyName of the catalogue.
    const std::u16string& KeyName(std::uint16_t keyId);

  private:
    int language_;
    std::uint64_t fileGeneration_ = 0;
    std::map<std::u16string, std::u16string> texts_;
    std::map<std::uint16_t, std::u16string> names_;
};

// The prompt of an entry: the title, and for an assigned entry "KEY_PROMPT_SET" and a text by
// type. The macro name is that of the first macro of `store` with the entry's id.
std::u16string KeyPromptText(std::u16string_view title, const model::KeyEntry& entry,
                             const model::KeyStore& store, PromptTexts& texts);
// Sets the prompt as the button's tooltip and accessible name and marks the button when the entry
// has an action.
void BuildKeyPrompt(controls::CPngButton& button, std::u16string_view title,
                    const model::KeyEntry& entry, const model::KeyStore& store, PromptTexts& texts);

}  // namespace rx::ui
