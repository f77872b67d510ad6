/*
 * Lets clicks mark keys by flipping a flag in the key store entry of the current profile. The
 * switch command only changes the window state; the state's change signal then updates the caption
 * and the button faces. A key click writes the flag, repaints that one button and marks changes
 * pending.
 */
#include "ui/main/ColourPicker.h"

#include <mutex>

#include "controls/ControlId.h"
#include "platform/StoreLocks.h"
#include "ui/main/CommandTable.h"
#include "ui/main/KeyGrid.h"
#include "ui/main/MainWindowControlIds.h"

namespace rx::ui {

ColourPicker::ColourPicker(MainWindowHost& host, WindowState& state, model::KeyStore& store,
                           const LanguageService& language)
    : host_(host), state_(state), store_(store), language_(language) {
    // The window is the connection's context, so the connection does not end with this object; the
    // destructor cuts it because the lambda holds this.
    following_ = QObject::connect(&state_, &WindowState::Changed, &host_.Window(),
                                  [this](WindowState::Field field) {
                                      if (field == WindowState::Field::ColourPickMode) {
                                          ShowSwitchText();
                                          ShowPickLook();
                                      }
                                  });
    // The signal reports later changes only, so the starting mode is shown here.
    ShowSwitchText();
    ShowPickLook();
}

ColourPicker::~ColourPicker() {
    QObject::disconnect(following_);
}

void ColourPicker::RegisterCommands(CommandTable& table) {
    table.Add(kColourPickSwitchId,
              [this](int) { state_.SetColourPickMode(!state_.ColourPickMode()); });
}

void ColourPicker::OnLanguage(int) {
    ShowSwitchText();
}

int ColourPicker::SelectionIndexOfControl(int controlId) const {
    if (const int g = GOfControl(controlId); g >= 0) {
        return GSlot(g, host_.GBank());
    }
    return host_.Grid().PositionOfControl(controlId);
}

void ColourPicker::OnKeyClick(int controlId) {
    const int index = SelectionIndexOfControl(controlId);
    if (index < 0) {
        return;
    }
    const int profile = state_.CurrentProfile();
    bool selected = false;
    {
        // Held across read, flip and write back, so that no other holder of the lock can change
        // the entry in between.
        std::lock_guard lock(platform::KeyStoreLock());
        model::KeyEntry entry = store_.Entry(profile, index);
        entry.toggle = entry.toggle == 0 ? 1 : 0;
        store_.SetEntry(profile, index, entry);
        selected = entry.toggle != 0;
    }
    host_.Grid().ShowPickLook(
        static_cast<controls::CPngButton&>(*controls::FindControl(host_.Window(), controlId)), true,
        selected);
    state_.SetChangesPending(true);
}

void ColourPicker::OnGBankChanged() {
    // With the mode off no flags are on show, and turning it on repaints them for the bank then
    // current.
    if (state_.ColourPickMode()) {
        ShowPickLook();
    }
}

void ColourPicker::ShowSwitchText() {
    const std::u16string_view key =
        state_.ColourPickMode() ? u"MAIN_SWITCH_COLOR_TEXT" : u"MAIN_SWITCH_FUNCTION_TEXT";
    host_.Button(kColourPickSwitchId).setText(QString::fromStdU16String(language_.Text(key)));
}

void ColourPicker::ShowPickLook() {
    KeyGrid& grid = host_.Grid();
    const bool on = state_.ColourPickMode();
    std::lock_guard lock(platform::KeyStoreLock());
    for (int position = 0; position < model::kKeyButtonCount; ++position) {
        grid.ShowPickLook(grid.Key(position), on, SelectionFlag(position));
    }
    const int bank = host_.GBank();
    for (int g = 0; g < model::kGButtonCount; ++g) {
        grid.ShowPickLook(grid.G(g), on, SelectionFlag(GSlot(g, bank)));
    }
}

// Takes no lock itself: the caller holds the key store lock, as ShowPickLook does across both
// loops.
bool ColourPicker::SelectionFlag(int index) const {
    return store_.Entry(state_.CurrentProfile(), index).toggle != 0;
}

}  // namespace rx::ui
