// Edits the lighting through the lighting panel: loads the lighting model into the panel, runs the
// lighting switch with its profile switch (the window state's lighting edit mode), draws the
// preview on the keyboard picture while the switch is on, and paints keys in the user-colour mode.
// The window calls in from its messages, timers and key clicks.
#pragma once

#include "model/LightingModel.h"
#include "model/LightingPreview.h"
#include "ui/host/MainWindowHost.h"
#include "ui/host/MainWindowServices.h"
#include "ui/host/WindowState.h"
#include "ui/main/LightingPanel.h"
#include "ui/main/MainWindowPart.h"

namespace rx::ui {

class LightingEditor final : public MainWindowPart {
  public:
    LightingEditor(MainWindowHost& host, WindowState& state, LightingPanel& panel,
                   MainWindowServices& services);

    // Once the window's lighting model exists; until then the part only labels the panel.
    void Attach(model::LightingModel& lighting);

    void RegisterCommands(CommandTable& table) override;
    // New labels, and the model reloaded without user sets so that the mode names follow.
    void OnLanguage(int languageIndex) override;
    void Cancel() override {}

    // Loads the lighting model for the window's current profile and shows it; lighting edit mode
    // (and with it the preview) is on exactly while the loaded lighting switch is on.
    void Reload(model::LightingModel::UserSets userSets);
    // The keyboard changed its profile: a lighting switch that is on goes off.
    void SwitchOffAfterProfileChange();
    // The slider message.
    void OnSlider(int controlId, int position);
    // One preview step onto the keyboard picture.
    void Tick();
    // A key, G or Fn click while the lighting switch is on: paints the key in the user-colour
    // mode, nothing in any other mode.
    void OnKeyClick(int controlId);

    const model::LightingPreview& Preview() const { return preview_; }

  private:
    void OnSwitchClick();
    void SwitchOn();
    void SwitchOff();
    // The switch stays as it was when its setting cannot be written: the user is told.
    void TellSwitchNotSaved();
    void ShowModeLook(int mode);

    MainWindowHost& host_;
    WindowState& state_;
    LightingPanel& panel_;
    MainWindowServices& services_;
    model::LightingModel* lighting_ = nullptr;
    model::LightingPreview preview_;
};

}  // namespace rx::ui
