// What the main window is in the middle of, shared by the window and its parts: the profile shown,
// whether edits wait for Apply, colour-pick mode, lighting edit mode, whether the keyboard is
// busy with a write and whether the key assignment dialog is open; whether the keyboard's arrival
// was handled and the closing sequence started. Changes of the fields that have a Field value are
// announced to the listeners; setting a value it already has announces nothing. UI thread only.
#pragma once

#include <QObject>

namespace rx::ui {

class WindowState : public QObject {
    Q_OBJECT
  public:
    enum class Field {
        CurrentProfile,
        ChangesPending,
        ColourPickMode,
        LightingEditMode,
        KeyboardBusy,
        KeyDialogOpen
    };

    int CurrentProfile() const { return currentProfile_; }
    void SetCurrentProfile(int profile);
    // Edits in the key store that the keyboard does not have yet: Apply is enabled.
    bool ChangesPending() const { return changesPending_; }
    void SetChangesPending(bool pending);
    // Key clicks select keys for a colour instead of opening the key assignment dialog.
    bool ColourPickMode() const { return colourPickMode_; }
    void SetColourPickMode(bool on);
    // The lighting switch is on: the preview runs and key clicks paint keys.
    bool LightingEditMode() const { return lightingEditMode_; }
    void SetLightingEditMode(bool on);
    // A write to the keyboard runs away from the UI thread; set and cleared around such writes.
    bool KeyboardBusy() const { return keyboardBusy_; }
    void SetKeyboardBusy(bool busy);
    // The window handled the keyboard's arrival (its contents were read) and not yet its
    // departure. Each call starts a new visit: an arrival re-reads the keyboard, even one that
    // follows no departure.
    bool KeyboardConnected() const { return keyboardConnected_; }
    int KeyboardVisit() const { return keyboardVisit_; }
    void SetKeyboardConnected(bool connected);
    // The closing sequence started: nothing new is started on the keyboard.
    bool Closing() const { return closing_; }
    void SetClosing() { closing_ = true; }
    // The key assignment dialog is open: no profile may change under it.
    bool KeyDialogOpen() const { return keyDialogOpen_; }
    void SetKeyDialogOpen(bool open);

  signals:
    void Changed(rx::ui::WindowState::Field field);

  private:
    template <typename T>
    void Set(T& member, T value, Field field);

    int currentProfile_ = 0;
    bool changesPending_ = false;
    bool colourPickMode_ = false;
    bool lightingEditMode_ = false;
    bool keyboardBusy_ = false;
    bool keyboardConnected_ = false;
    int keyboardVisit_ = 0;
    bool closing_ = false;
    bool keyDialogOpen_ = false;
};

// What a question was asked about. A question runs a nested event loop, in which the keyboard may
// leave, return or change its profile, and the program may start closing: the answer is acted on
// only when none of that happened meanwhile.
class AskedAbout {
  public:
    explicit AskedAbout(const WindowState& state)
        : state_(state), visit_(state.KeyboardVisit()), profile_(state.CurrentProfile()) {}
    bool StillHolds() const {
        return !state_.Closing() && state_.KeyboardVisit() == visit_ &&
               state_.CurrentProfile() == profile_;
    }

  private:
    const WindowState& state_;
    int visit_;
    int profile_;
};

}  // namespace rx::ui
