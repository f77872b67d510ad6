/*
 * Joins the lighting panel, the lighting model and the preview to the main window's keyboard
 * picture. The model's lightingEditMode decides whether the preview runs: Reload brings the window
 * in line with it, while a switch click writes it first and changes the picture only if that write
 * succeeded. The model and exchange pointers stay null until Attach, so the entry points check for
 * the model before they use it.
 */
#include "ui/main/LightingPart.h"

#include <mutex>

#include "controls/ControlId.h"
#include "lang/LanguageTables.h"
#include "model/LedLayout.h"
#include "model/LightingModes.h"
#include "platform/StoreLocks.h"
#include "ui/main/CVantorDlg.h"
#include "ui/main/CommandTable.h"
#include "ui/main/LightingPreviewPainter.h"

namespace rx::ui {

LightingPart::LightingPart(CVantorDlg& window, LightingPanel& panel, MainWindowServices& services)
    : window_(window), panel_(panel), services_(services) {
    panel_.SetSwitchClickHandler([this] { OnSwitchClick(); });
    panel_.SetModeChosenHandler([this](int mode) { ShowModeLook(mode); });
    panel_.SetKeyColoursChangedHandler([this] { window_.RefreshKeyLook(); });
}

void LightingPart::Attach(model::LightingModel& lighting, device::CommandExchange& exchange) {
    // Only the addresses are kept, so both objects must outlive the part.
    lighting_ = &lighting;
    exchange_ = &exchange;
    panel_.Attach(lighting, preview_);
}

void LightingPart::RegisterCommands(CommandTable& table) {
    for (int id : panel_.PictureIds()) {
        table.Add(id, [this](int picture) { panel_.OnCommand(picture); });
    }
}

void LightingPart::OnLanguage(int languageIndex) {
    panel_.SetTexts(languageIndex);
    Reload(model::LightingModel::UserSets::kSkip);
}

void LightingPart::Reload(model::LightingModel::UserSets userSets) {
    if (!lighting_) {
        return;
    }
    lighting_->LoadLighting(window_.CurrentProfile(), userSets);
    panel_.Refresh(window_.CurrentProfile(), skin::GetLanguageIndex());
    const bool on = lighting_->State().lightingEditMode;
    // Acts only on a change, so a reload that finds the switch as before neither restarts the
    // preview nor clears its frames.
    if (on != window_.PreviewRunning()) {
        if (!on) {
            preview_.SwitchFramesOff();
            window_.ResetKeyFrames();
        }
        window_.SetPreviewRunning(on);
    }
    // Runs even when the preview was already on, because the reload may have brought another
    // profile's key colours.
    if (on && panel_.SelectedMode() == model::kUserColourMode) {
        window_.RefreshKeyLook();
    }
}

void LightingPart::SwitchOffAfterProfileChange() {
    if (lighting_ && lighting_->State().lightingEditMode) {
        SwitchOff();
    }
}

void LightingPart::OnSlider(int controlId, int position) {
    panel_.OnSlider(controlId, position);
}

void LightingPart::Tick() {
    if (lighting_ && preview_.Tick(lighting_->State())) {
        PaintPreviewFrames(window_.Grid(), preview_.Frames());
    }
}

void LightingPart::OnKeyClick(int controlId) {
    if (!lighting_ || panel_.SelectedMode() != model::kUserColourMode) {
        return;
    }
    KeyGrid& grid = window_.Grid();
    controls::CPngButton* button = nullptr;
    int led = model::kNoLed;
    // The id is tried as a G key, then a key button, then Fn; an index below 0 means no match. All
    // G keys share one LED. An id that fits none leaves the button null, and nothing is written.
    if (const int g = KeyGrid::GOfControl(controlId); g >= 0) {
        button = &grid.G(g);
        led = model::kGKeysLed;
    } else if (const int position = grid.PositionOfControl(controlId); position >= 0) {
        button = &grid.Key(position);
        led = model::LedOfButton(position);
    } else if (controls::ControlIdOf(grid.Fn()) == controlId) {
        button = &grid.Fn();
        led = model::kFnLed;
    }
    // The frame shows what the keyboard took: a refused write leaves the key as it was.
    if (button && model::HasLed(led) && lighting_->PaintKey(led) == 1) {
        button->SetFrame(lighting_->KeyColour(lighting_->Profile(), led), kPreviewFrameValue, true);
    }
}

void LightingPart::OnSwitchClick() {
    if (!lighting_) {
        return;
    }
    // Turning on first moves the window to the profile the keyboard reports; if that fails, the
    // switch stays off.
    if (lighting_->State().lightingEditMode) {
        SwitchOff();
    } else if (window_.SwitchProfile(services_.keyboardState.CurrentProfile(*exchange_))) {
        SwitchOn();
    }
}

void LightingPart::SwitchOn() {
    // A switch that cannot be kept in the settings file stays as it is.
    if (lighting_->SetLightingSwitch(true) != 1) {
        return;
    }
    panel_.ShowSwitch(true);
    window_.ResetKeyFrames();
    window_.SetPreviewRunning(true);
    if (panel_.SelectedMode() == model::kUserColourMode) {
        window_.RefreshKeyLook();
    }
}

void LightingPart::SwitchOff() {
    if (lighting_->SetLightingSwitch(false) != 1) {
        return;
    }
    panel_.ShowSwitch(false);
    window_.SetPreviewRunning(false);
    preview_.SwitchFramesOff();
    window_.ResetKeyFrames();
    // Restore in the profile commands loads the key store under this same lock, so that load
    // cannot run during the refresh.
    std::lock_guard lock(platform::KeyStoreLock());
    window_.RefreshKeyPromptsAndDisplay();
}

void LightingPart::ShowModeLook(int mode) {
    // Cleared for every mode, since only the user-colour mode puts colours of its own back here.
    window_.ResetKeyFrames();
    if (mode == model::kUserColourMode) {
        window_.RefreshKeyLook();
    }
}

}  // namespace rx::ui
