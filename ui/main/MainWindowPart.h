// A part of the main window with controls or commands of its own: the About box, Apply, the
// lighting editor, colour-pick mode, the flip keys, the key assignment dialog and the profile
// commands with their dialogs. Each gets the window's host interface, the window state and the
// services it needs through its constructor; the window builds them all in one place, lets each
// register its commands once its controls exist, and tells every part of language changes, of a
// keyboard that arrived or left and of the closing sequence.
#pragma once

namespace rx::ui {

class CommandTable;

class MainWindowPart {
  public:
    virtual ~MainWindowPart() = default;
    virtual void RegisterCommands(CommandTable& table) = 0;
    // The language message reached the window; `languageIndex` is 0 to 3.
    virtual void OnLanguage(int languageIndex) = 0;
    // The closing sequence's first step: close whatever the part has open.
    virtual void Cancel() = 0;
    // A keyboard arrived and the key store was read from it.
    virtual void OnKeyboardConnected() {}
    // The keyboard left: close what works on it (all the part has open, unless it says otherwise).
    virtual void OnKeyboardGone() { Cancel(); }
    // Nothing of the window shows: decoded pictures the part holds go back to the system.
    virtual void ReleasePictures() {}
};

}  // namespace rx::ui
