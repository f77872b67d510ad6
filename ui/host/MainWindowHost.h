// What the main window's parts, and the dialogs they open, may ask of the window. The window
// implements it; every part gets it with the window state and the services it needs when the
// window is composed. Dialogs include this header, never the window's own.
#pragma once

#include <functional>

#include "controls/CBaseDialog.h"
#include "controls/CPngButton.h"
#include "device/CommandExchange.h"
#include "model/LightingModel.h"

namespace rx::ui {

class KeyGrid;

// What a keyboard job hands back to run on the UI thread once it has finished; may be empty.
using KeyboardCompletion = std::function<void()>;
// Runs on the keyboard worker, never asks the user anything and touches no UI object.
using KeyboardJob = std::function<KeyboardCompletion()>;
// Told on the UI thread whether a profile switch was made.
using SwitchDone = std::function<void(bool switched)>;

class MainWindowHost {
  public:
    // The window itself: the parent of the dialogs, the owner of every control, its skin.
    virtual controls::CBaseDialog& Window() = 0;
    // A button of the window by control id (profile, report rate, Apply, flip and link buttons).
    virtual controls::CPngButton& Button(int controlId) = 0;
    // The key, G and Fn buttons.
    virtual KeyGrid& Grid() = 0;
    virtual device::CommandExchange& Exchange() = 0;
    // Exists once the window is initialised.
    virtual model::LightingModel& Lighting() = 0;
    // The G bank the keyboard reports, 0 or 1.
    virtual int GBank() const = 0;

    // Runs a command as a click on control `id` would.
    virtual void RunCommand(int id) = 0;
    // Runs `job` on the keyboard worker while the window stays busy; its completion runs on the
    // UI thread while the window exists. 1 when taken, kKeyboardBusy while another write runs.
    // Events that would take the key store lock meanwhile are handled after the completion.
    virtual int RunKeyboardJob(KeyboardJob job) = 0;
    // Runs `handle` now when no keyboard job runs, otherwise after the running job's completion
    // and the events that arrived meanwhile, in order. A question asked from a completion would
    // hold those events back until it is answered, so that it could not see them change what it
    // asked about.
    virtual void HandleWhenIdle(std::function<void()> handle) = 0;
    // The profile switch with its questions; `then(false)` when refused or failed, `then(true)`
    // once the keyboard took it. `then` may be empty.
    virtual void SwitchProfile(int profile, SwitchDone then) = 0;
    // Whether the key assignment dialog is open: no profile may change under it.
    virtual bool KeyDialogOpen() const = 0;

    // The key prompts of the current page and bank; the caller holds the key store lock where the
    // store may change meanwhile.
    virtual void RefreshKeyPrompts() = 0;
    // The key prompts and the key grid's look; the caller holds the key store lock.
    virtual void RefreshKeyPromptsAndDisplay() = 0;
    // The prompt of the button showing entry `entryNumber`, as for an empty entry.
    virtual void ResetKeyPrompt(int entryNumber) = 0;
    // Empties the current profile's key and G slots and marks changes pending.
    virtual void ResetAllAssignments() = 0;

    // Shows the lighting model as it now stands on the lighting panel and the report-rate buttons.
    virtual void RefreshLightingPanel() = 0;
    // The lighting switch's off click after a profile change: panel controls hidden, key frames
    // off, preview stopped.
    virtual void SwitchLightingOff() = 0;
    // The per-key colour frames of the current profile on the key grid.
    virtual void RefreshKeyLook() = 0;
    virtual void ResetKeyFrames() = 0;

    virtual void StartTimer(int id, int periodMs) = 0;
    virtual void KillTimer(int id) = 0;
    // The help pages in the desktop's browser.
    virtual void OpenHelp() = 0;

  protected:
    ~MainWindowHost() = default;
};

}  // namespace rx::ui
