// The key prompts of the main window's keyboard picture: each key and G button shows, for the
// current profile's entry of its slot, a tooltip naming the key and its action, and the assigned
// mark when the entry has an action. Also the reset of every assignment of the current profile.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "controls/CPngButton.h"
#include "model/KeyEntry.h"
#include "model/KeyStore.h"
#include "ui/main/KeyGrid.h"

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
// Sets the prompt as the button's tooltip and marks the button when the entry has an action.
void BuildKeyPrompt(controls::CPngButton& button, std::u16string_view title,
                    const model::KeyEntry& entry, const model::KeyStore& store, PromptTexts& texts);

class KeyPrompts {
  public:
    struct Context {
        std::function<int()> profile;  // the page shown, 0..2
        std::function<int()> gBank;    // 0 or 1
        std::function<void()> enableApply;
    };

    KeyPrompts(KeyGrid& grid, model::KeyStore& store, Context context, int languageIndex);

    // The language of the prompts built from now on.
    void SetLanguage(int languageIndex);
    // The nine G buttons' prompts for the current bank, from the current page.
    void RefreshGButtons();

    // The nine G buttons of the current bank, then the 104 key buttons, from the current page.
    // The caller holds the key store lock where the store may change meanwhile.
    void RefreshKeyPrompts();
    // The prompt and mark of the button showing entry `entryNumber` (page * 512 + slot), as for an
    // empty entry; entries of other pages than the first, and slots no button shows, change
    // nothing.
    void ResetKeyPrompt(int entryNumber);
    // Clears every entry of the current page that a button shows (G entries of the current bank
    // only), under the key store lock, rebuilds the prompts and enables Apply. Texts stay.
    void ResetAllAssignments();

  private:
    static std::u16string GTitle(int g);
    void BuildGPrompts(int page);
    const std::u16string& KeyTitle(int position);

    KeyGrid& grid_;
    model::KeyStore& store_;
    Context context_;
    PromptTexts texts_;
};

}  // namespace rx::ui
