// Colour-pick mode: the colour-pick switch turns it on and off (the window state's colour-pick
// mode), key and G clicks then select keys instead of opening the key assignment dialog. A
// button's selection flag is the toggle word of the current profile's entry of its slot; the key
// grid shows the flags with the pick faces while the mode is on.
#pragma once

#include "model/KeyStore.h"
#include "ui/host/LanguageService.h"
#include "ui/host/MainWindowHost.h"
#include "ui/host/WindowState.h"
#include "ui/main/MainWindowPart.h"

namespace rx::ui {

class ColourPicker final : public MainWindowPart {
  public:
    // Shows the mode as the state has it and follows the state from then on.
    ColourPicker(MainWindowHost& host, WindowState& state, model::KeyStore& store,
                 const LanguageService& language);
    ~ColourPicker() override;

    void RegisterCommands(CommandTable& table) override;
    // The switch's caption says which mode a click turns on.
    void OnLanguage(int languageIndex) override;
    void Cancel() override {}

    // The selection flag index of a key or G button (a G button's own slot in the current bank,
    // so that no G button shares a key's flag); -1 for a control that shows no slot.
    int SelectionIndexOfControl(int controlId) const;
    // A key or G click while the mode is on: toggles the button's flag and marks changes pending.
    void OnKeyClick(int controlId);
    // The G buttons now stand for the other bank's slots: their pick look follows.
    void OnGBankChanged();

  private:
    void ShowSwitchText();
    void ShowPickLook();
    bool SelectionFlag(int index) const;

    MainWindowHost& host_;
    WindowState& state_;
    model::KeyStore& store_;
    const LanguageService& language_;
    QMetaObject::Connection following_;
};

}  // namespace rx::ui
