/*
 * Keeps the prompts of the main window's key and G buttons in line with the key store. A refresh
 * reads page, bank and language once, then builds each button's text and mark from the entry of
 * its slot. The two resets show buttons as unassigned by building from an empty entry;
 * ResetKeyPrompt changes the picture alone, whereas ResetAllAssignments also clears the stored
 * entries and enables Apply. KeyGrid translates between buttons and slots throughout.
 */
#include "ui/dialogs/KeyPrompts.h"

#include <mutex>

#include "platform/StoreLocks.h"
#include "skin/LanguageTables.h"

namespace rx::ui {

namespace {

// The digits are plain ASCII, so widening them one by one yields valid UTF-16.
std::u16string Decimal(std::uint32_t value) {
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

// Searches in store order and gives an empty name when the id belongs to no macro.
std::u16string MacroName(const model::KeyStore& store, std::uint32_t id) {
    for (const model::MacroRecord& macro : store.Macros()) {
        if (macro.Id() == id) {
            return macro.Name();
        }
    }
    return {};
}

// What follows "KEY_PROMPT_SET" for the types that name their action.
std::u16string ActionText(const model::KeyEntry& entry, const model::KeyStore& store,
                          int language) {
    using model::KeyActionType;
    switch (entry.type) {
        case KeyActionType::SingleKey:
            return skin::LoadText(u"KEY_PROMPT_SINGLE", language) +
                   model::KeyName(static_cast<std::uint16_t>(entry.value), language) + u")";
        case KeyActionType::Macro:
            return skin::LoadText(u"KEY_PROMPT_MACRO", language) + MacroName(store, entry.value) +
                   u")";
        // Value 0 gives key id 365 and value 17 gives 364; from 18 on the id is 0.
        case KeyActionType::Multimedia: {
            // An index past the list names no key.
            const std::uint16_t key =
                entry.value < kMultimediaKeyIds.size() ? kMultimediaKeyIds[entry.value] : 0;
            return skin::LoadText(u"KEY_PROMPT_MEDIA", language) + model::KeyName(key, language) +
                   u")";
        }
        // The value counts from 0 and the text keys from 1, so value 4 reads FUNC_KEY_DESC5.
        case KeyActionType::Function:
            return skin::LoadText(u"KEY_PROMPT_FUNCTION", language) +
                   skin::LoadText(u"FUNC_KEY_DESC" + Decimal(entry.value + 1), language) + u")";
        default:
            return {};
    }
}

}  // namespace

std::u16string KeyPromptText(std::u16string_view title, const model::KeyEntry& entry,
                             const model::KeyStore& store, int languageIndex) {
    std::u16string text(title);
    // An entry of type Default leaves the title alone, without any action text.
    if (entry.type != model::KeyActionType::Default) {
        text += skin::LoadText(u"KEY_PROMPT_SET", languageIndex);
        text += ActionText(entry, store, languageIndex);
    }
    // The capacity counts a place that the text may not use: 260 characters become 259, while 259
    // stay whole.
    if (text.size() >= kKeyPromptCapacity) {
        text.resize(kKeyPromptCapacity - 1);
    }
    return text;
}

void BuildKeyPrompt(controls::CPngButton& button, std::u16string_view title,
                    const model::KeyEntry& entry, const model::KeyStore& store, int languageIndex) {
    // The mark follows the entry type alone, so an assigned key stays marked even if its action
    // names nothing, such as a macro id that no longer exists.
    button.SetSelected(entry.type != model::KeyActionType::Default, true);
    button.SetTooltip(QString::fromStdU16String(KeyPromptText(title, entry, store, languageIndex)),
                      true);
}

KeyPrompts::KeyPrompts(KeyGrid& grid, model::KeyStore& store, Context context)
    : grid_(grid), store_(store), context_(std::move(context)) {}

// Index 0 is shown as G1.
std::u16string KeyPrompts::GTitle(int g) const {
    return u"G" + Decimal(static_cast<std::uint32_t>(g + 1));
}

std::u16string KeyPrompts::KeyTitle(int position) const {
    return model::KeyName(model::KeyButtons()[position].keyId, skin::GetLanguageIndex());
}

void KeyPrompts::RefreshKeyPrompts() {
    const int page = context_.profile();
    const int bank = context_.gBank();
    const int language = skin::GetLanguageIndex();
    // The slot of a G button depends on the bank, so the same button shows another entry after a
    // bank change; key buttons have one slot whatever the bank.
    for (int g = 0; g < model::kGButtonCount; ++g) {
        BuildKeyPrompt(grid_.G(g), GTitle(g), store_.Entry(page, KeyGrid::GSlot(g, bank)), store_,
                       language);
    }
    for (int position = 0; position < model::kKeyButtonCount; ++position) {
        BuildKeyPrompt(grid_.Key(position), KeyTitle(position),
                       store_.Entry(page, KeyGrid::KeySlot(position)), store_, language);
    }
}

// Leaves the store untouched: the caller has already changed the entry or does so itself. The G
// buttons are searched first, in the current bank, and the search ends at the first button whose
// slot matches.
void KeyPrompts::ResetKeyPrompt(int entryNumber) {
    const int bank = context_.gBank();
    const int language = skin::GetLanguageIndex();
    const model::KeyEntry empty;
    for (int g = 0; g < model::kGButtonCount; ++g) {
        if (KeyGrid::GSlot(g, bank) == entryNumber) {
            BuildKeyPrompt(grid_.G(g), GTitle(g), empty, store_, language);
            return;
        }
    }
    for (int position = 0; position < model::kKeyButtonCount; ++position) {
        if (KeyGrid::KeySlot(position) == entryNumber) {
            BuildKeyPrompt(grid_.Key(position), KeyTitle(position), empty, store_, language);
            return;
        }
    }
}

void KeyPrompts::ResetAllAssignments() {
    {
        // The lock covers the whole pass, so another holder of it sees either the old assignments
        // or the cleared ones, not a mixture.
        std::lock_guard lock(platform::KeyStoreLock());
        const int page = context_.profile();
        const int bank = context_.gBank();
        const int language = skin::GetLanguageIndex();
        const model::KeyEntry empty;
        // G entries of the other bank keep their assignments because GSlot is asked for the
        // current bank alone.
        for (int g = 0; g < model::kGButtonCount; ++g) {
            store_.SetEntry(page, KeyGrid::GSlot(g, bank), empty);
            BuildKeyPrompt(grid_.G(g), GTitle(g), empty, store_, language);
        }
        for (int position = 0; position < model::kKeyButtonCount; ++position) {
            store_.SetEntry(page, KeyGrid::KeySlot(position), empty);
            BuildKeyPrompt(grid_.Key(position), KeyTitle(position), empty, store_, language);
        }
    }
    // Called after the inner block has released the lock, so the callback does not run while the
    // key store is held.
    context_.enableApply();
}

}  // namespace rx::ui
