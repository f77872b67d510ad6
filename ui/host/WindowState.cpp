/*
 * The setters here go through Set, which stores a new value and then announces it, except the one
 * for the keyboard's presence, which counts visits without a signal.
 */
#include "ui/host/WindowState.h"

namespace rx::ui {

template <typename T>
void WindowState::Set(T& member, T value, Field field) {
    if (member == value) {
        return;
    }
    // Stored before the signal, so that a listener reading the state back sees the new value.
    member = value;
    emit Changed(field);
}

void WindowState::SetCurrentProfile(int profile) {
    Set(currentProfile_, profile, Field::CurrentProfile);
}

void WindowState::SetChangesPending(bool pending) {
    Set(changesPending_, pending, Field::ChangesPending);
}

void WindowState::SetColourPickMode(bool on) {
    Set(colourPickMode_, on, Field::ColourPickMode);
}

void WindowState::SetLightingEditMode(bool on) {
    Set(lightingEditMode_, on, Field::LightingEditMode);
}

void WindowState::SetKeyboardBusy(bool busy) {
    Set(keyboardBusy_, busy, Field::KeyboardBusy);
}

void WindowState::SetKeyboardConnected(bool connected) {
    keyboardConnected_ = connected;
    // Counts even when the flag stays the same: true after true still makes an earlier AskedAbout
    // fail StillHolds.
    ++keyboardVisit_;
}

void WindowState::SetKeyDialogOpen(bool open) {
    Set(keyDialogOpen_, open, Field::KeyDialogOpen);
}

}  // namespace rx::ui
