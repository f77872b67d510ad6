/*
 * Turns key store entries into the tooltip and assigned mark of the buttons in the host's grid.
 * Refreshes read the entries of the current profile's page, while resets pass an empty entry, and
 * both end in BuildKeyPrompt. The public build methods call FollowLanguageFile before the first
 * title is made, because KeyTitle returns text held by the same texts_ object that BuildKeyPrompt
 * then uses.
 */
#include "ui/main/KeyButtonPrompts.h"

#include <mutex>

#include "platform/StoreLocks.h"
#include "ui/main/KeyGrid.h"

namespace rx::ui {

KeyButtonPrompts::KeyButtonPrompts(MainWindowHost& host, WindowState& state, model::KeyStore& store,
                                   int languageIndex)
    : host_(host), state_(state), store_(store), texts_(languageIndex) {}

void KeyButtonPrompts::SetLanguage(int languageIndex) {
    // The same index keeps the present texts. A new one replaces the whole object but rebuilds no
    // prompt, so a refresh has to follow before the buttons show the new language.
    if (languageIndex != texts_.Language()) {
        texts_ = PromptTexts(languageIndex);
    }
}

std::u16string KeyButtonPrompts::GTitle(int g) {
    // Decimal digits are ASCII, so widening them one by one gives correct UTF-16: g 0 becomes "G1"
    // and g 8 becomes "G9".
    const std::string digits = std::to_string(g + 1);
    return u"G" + std::u16string(digits.begin(), digits.end());
}

const std::u16string& KeyButtonPrompts::KeyTitle(int position) {
    return texts_.KeyName(model::KeyButtons()[position].keyId);
}

void KeyButtonPrompts::BuildGPrompts(int page) {
    const int bank = host_.GBank();
    for (int g = 0; g < model::kGButtonCount; ++g) {
        BuildKeyPrompt(host_.Grid().G(g), GTitle(g), store_.Entry(page, GSlot(g, bank)), store_,
                       texts_);
    }
}

void KeyButtonPrompts::RefreshGButtons() {
    texts_.FollowLanguageFile();
    BuildGPrompts(state_.CurrentProfile());
}

void KeyButtonPrompts::RefreshKeyPrompts() {
    texts_.FollowLanguageFile();
    const int page = state_.CurrentProfile();
    BuildGPrompts(page);
    for (int position = 0; position < model::kKeyButtonCount; ++position) {
        BuildKeyPrompt(host_.Grid().Key(position), KeyTitle(position),
                       store_.Entry(page, KeySlot(position)), store_, texts_);
    }
    // Fn cannot be assigned: its legend is all there is to say.
    host_.Grid().Fn().setAccessibleName(QString::fromStdU16String(texts_.Text(u"MAIN_FN_KEY")));
}

void KeyButtonPrompts::ResetKeyPrompt(int entryNumber) {
    texts_.FollowLanguageFile();
    const int bank = host_.GBank();
    const model::KeyEntry empty;
    for (int g = 0; g < model::kGButtonCount; ++g) {
        if (GSlot(g, bank) == entryNumber) {
            // Only the button's look changes here; the entry in the store stays as it is.
            BuildKeyPrompt(host_.Grid().G(g), GTitle(g), empty, store_, texts_);
            return;
        }
    }
    for (int position = 0; position < model::kKeyButtonCount; ++position) {
        if (KeySlot(position) == entryNumber) {
            BuildKeyPrompt(host_.Grid().Key(position), KeyTitle(position), empty, store_, texts_);
            return;
        }
    }
}

void KeyButtonPrompts::ResetAllAssignments() {
    texts_.FollowLanguageFile();
    {
        // One lock covers both loops, so another holder of it never meets a half-cleared page. The
        // block releases it before changes are marked pending.
        std::lock_guard lock(platform::KeyStoreLock());
        const int page = state_.CurrentProfile();
        const int bank = host_.GBank();
        const model::KeyEntry empty;
        for (int g = 0; g < model::kGButtonCount; ++g) {
            store_.SetEntry(page, GSlot(g, bank), empty);
            BuildKeyPrompt(host_.Grid().G(g), GTitle(g), empty, store_, texts_);
        }
        for (int position = 0; position < model::kKeyButtonCount; ++position) {
            store_.SetEntry(page, KeySlot(position), empty);
            BuildKeyPrompt(host_.Grid().Key(position), KeyTitle(position), empty, store_, texts_);
        }
    }
    state_.SetChangesPending(true);
}

}  // namespace rx::ui
