// A part of the main window with controls or commands of its own: the About box today, and the
// lighting panel and each dialog the window opens (key assignment, profile manager, firmware
// update) as they arrive. The window owns its parts, lets each register its commands once its
// controls exist, and tells every part of language changes and of the closing sequence.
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
};

}  // namespace rx::ui
