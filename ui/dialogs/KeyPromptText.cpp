/*
 * Builds the tooltip text of a key from its title and the entry of its slot, and puts it on the
 * button with the assigned mark. KeyPromptText appends an opening text and the action to the
 * title, and ActionText chooses the wording by entry type. Texts and key names come through
 * PromptTexts, which keeps them until FollowLanguageFile sees another file generation, so that
 * call belongs before a refresh.
 */
#include "ui/dialogs/KeyPromptText.h"

#include "lang/LanguageTables.h"

namespace rx::ui {

namespace {

std::u16string Decimal(std::uint32_t value) {
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

// The first macro with the id wins; an id that no macro has gives an empty name, and the prompt
// then shows the action without one.
std::u16string MacroName(const model::KeyStore& store, std::uint32_t id) {
    for (const model::MacroRecord& macro : store.Macros()) {
        if (macro.Id() == id) {
            return macro.Name();
        }
    }
    return {};
}

// What follows "KEY_PROMPT_SET": the action, closing the parenthesis the set text opens.
std::u16string ActionText(const model::KeyEntry& entry, const model::KeyStore& store,
                          PromptTexts& texts) {
    using model::KeyActionType;
    switch (entry.type) {
        case KeyActionType::SingleKey:
            return texts.Text(u"KEY_PROMPT_SINGLE") +
                   texts.KeyName(static_cast<std::uint16_t>(entry.value)) + u")";
        case KeyActionType::Macro:
            return texts.Text(u"KEY_PROMPT_MACRO") + MacroName(store, entry.value) + u")";
        // For example, value 2 gives key id 292, while value 18, one past the last index, gives id
        // 0.
        case KeyActionType::Multimedia: {
            // An index past the list names no key.
            const std::uint16_t key =
                entry.value < kMultimediaKeyIds.size() ? kMultimediaKeyIds[entry.value] : 0;
            return texts.Text(u"KEY_PROMPT_MEDIA") + texts.KeyName(key) + u")";
        }
        // The description keys count from 1 while the value counts from 0, so value 0 reads
        // FUNC_KEY_DESC1.
        case KeyActionType::Function:
            return texts.Text(u"KEY_PROMPT_FUNCTION") +
                   texts.Text(u"FUNC_KEY_DESC" + Decimal(entry.value + 1)) + u")";
        // The types that name nothing still close the sentence "KEY_PROMPT_SET" opened.
        case KeyActionType::Disabled:
            return texts.Text(u"KEY_PROMPT_DISABLED") + u")";
        case KeyActionType::LaunchProgram:
            return texts.Text(u"KEY_PROMPT_PROGRAM") + u")";
        case KeyActionType::StopMacro:
            return texts.Text(u"KEY_PROMPT_STOP_MACRO") + u")";
        case KeyActionType::TextBlock:
            return texts.Text(u"KEY_PROMPT_TEXT") + u")";
        default:
            return texts.Text(u"KEY_PROMPT_OTHER") + u")";
    }
}

}  // namespace

void PromptTexts::FollowLanguageFile() {
    const std::uint64_t generation = skin::LanguageFileGeneration(language_);
    // Both maps are emptied together, which ends the references handed out by Text and KeyName;
    // callers must not hold one across this call.
    if (generation != fileGeneration_) {
        texts_.clear();
        names_.clear();
        fileGeneration_ = generation;
    }
}

const std::u16string& PromptTexts::Text(const std::u16string& key) {
    auto found = texts_.find(key);
    if (found == texts_.end()) {
        found = texts_.emplace(key, skin::LoadText(key, language_)).first;
    }
    // Later insertions into a std::map leave its elements in place, so this reference lasts until
    // the map is cleared.
    return found->second;
}

const std::u16string& PromptTexts::KeyName(std::uint16_t keyId) {
    auto found = names_.find(keyId);
    if (found == names_.end()) {
        found = names_.emplace(keyId, model::KeyName(keyId, language_)).first;
    }
    return found->second;
}

std::u16string KeyPromptText(std::u16string_view title, const model::KeyEntry& entry,
                             const model::KeyStore& store, PromptTexts& texts) {
    std::u16string text(title);
    // A Default entry has no action, and its prompt is the bare title.
    if (entry.type != model::KeyActionType::Default) {
        text += texts.Text(u"KEY_PROMPT_SET");
        text += ActionText(entry, store, texts);
    }
    // A text of 260 characters or more is cut to 259; the cut can take the closing parenthesis
    // with it.
    if (text.size() >= kKeyPromptCapacity) {
        text.resize(kKeyPromptCapacity - 1);
    }
    return text;
}

void BuildKeyPrompt(controls::CPngButton& button, std::u16string_view title,
                    const model::KeyEntry& entry, const model::KeyStore& store,
                    PromptTexts& texts) {
    button.SetSelected(entry.type != model::KeyActionType::Default, true);
    const QString prompt = QString::fromStdU16String(KeyPromptText(title, entry, store, texts));
    button.SetTooltip(prompt, true);
    // The prompt names the key and what it does now; a G button's caption (its bank) says less.
    button.setAccessibleName(prompt);
}

}  // namespace rx::ui
