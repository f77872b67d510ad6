// The key prompts of the main window's keyboard picture: each key and G button shows, for the
// current profile's entry of its slot, a tooltip naming the key and its action, and the assigned
// mark when the entry has an action. Also the reset of every assignment of the current profile.
#pragma once

#include <string>

#include "model/KeyStore.h"
#include "ui/dialogs/KeyPromptText.h"
#include "ui/host/MainWindowHost.h"
#include "ui/host/WindowState.h"

namespace rx::ui {

class KeyButtonPrompts {
  public:
    // The page shown is the state's current profile, the G bank the host's.
    KeyButtonPrompts(MainWindowHost& host, WindowState& state, model::KeyStore& store,
                     int languageIndex);

    // The language of the prompts built from now on.
    void SetLanguage(int languageIndex);
    // The nine G buttons' prompts for the current bank, from the current page.
    void RefreshGButtons();

    // The nine G buttons of the current bank, then the 104 key buttons, from the current page;
    // Fn's accessible name.
    // The caller holds the key store lock where the store may change meanwhile.
    void RefreshKeyPrompts();
    // The prompt and mark of the button showing entry `entryNumber` (page * 512 + slot), as for an
    // empty entry; entries of other pages than the first, and slots no button shows, change
    // nothing.
    void ResetKeyPrompt(int entryNumber);
    // Clears every entry of the current page that a button shows (G entries of the current bank
    // only), under the key store lock, rebuilds the prompts and marks changes pending. Texts stay.
    void ResetAllAssignments();

  private:
    static std::u16string GTitle(int g);
    void BuildGPrompts(int page);
    const std::u16string& KeyTitle(int position);

    MainWindowHost& host_;
    WindowState& state_;
    model::KeyStore& store_;
    PromptTexts texts_;
};

}  // namespace rx::ui
