// The lighting panel as a part of the main window: it loads the lighting model into the panel, runs
// the lighting switch with its profile switch, draws the preview on the keyboard picture while the
// switch is on, and paints keys in the user-colour mode. The window calls in from its messages,
// timers and key clicks.
#pragma once

#include "device/CommandExchange.h"
#include "model/LightingModel.h"
#include "model/LightingPreview.h"
#include "ui/main/LightingPanel.h"
#include "ui/main/MainWindowPart.h"
#include "ui/main/MainWindowServices.h"

namespace rx::ui {

class CVantorDlg;

class LightingPart final : public MainWindowPart {
  public:
    LightingPart(CVantorDlg& window, LightingPanel& panel, MainWindowServices& services);

    // Once the window's lighting model exists; until then the part only labels the panel.
    void Attach(model::LightingModel& lighting, device::CommandExchange& exchange);

    void RegisterCommands(CommandTable& table) override;
    // New labels, and the model reloaded without user sets so that the mode names follow.
    void OnLanguage(int languageIndex) override;
    void Cancel() override {}

    // Loads the lighting model for the window's current profile and shows it; the preview runs
    // exactly while the loaded lighting switch is on.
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
    void ShowModeLook(int mode);

    CVantorDlg& window_;
    LightingPanel& panel_;
    MainWindowServices& services_;
    model::LightingModel* lighting_ = nullptr;
    device::CommandExchange* exchange_ = nullptr;
    model::LightingPreview preview_;
};

}  // namespace rx::ui
