/*
 * Connects the lighting panel, the lighting model, the preview and the keyboard picture. Panel
 * clicks come back through handlers set in the constructor, and sliders, timer steps and key
 * clicks arrive through the public methods. Attach has to supply the model first; until then these
 * paths do nothing that needs it. The lighting switch is written to the model before the panel,
 * the window state and the frames follow, so a refused write leaves them all unchanged.
 */
#include "ui/main/LightingEditor.h"

#include <mutex>

#include "controls/ControlId.h"
#include "model/LedLayout.h"
#include "model/LightingModes.h"
#include "platform/StoreLocks.h"
#include "ui/main/CommandTable.h"
#include "ui/main/KeyGrid.h"
#include "ui/main/LightingPreviewPainter.h"

namespace rx::ui {

namespace {

constexpr std::u16string_view kSwitchNotSavedFixed =
    u"The lighting switch could not be changed: the settings file in your configuration folder "
    u"cannot be written.";

}  // namespace

LightingEditor::LightingEditor(MainWindowHost& host, WindowState& state, LightingPanel& panel,
                               MainWindowServices& services)
    : host_(host), state_(state), panel_(panel), services_(services) {
    // The panel keeps these closures, and they point back at this object, so it must stay alive as
    // long as the panel can call them.
    panel_.SetSwitchClickHandler([this] { OnSwitchClick(); });
    panel_.SetModeChosenHandler([this](int mode) { ShowModeLook(mode); });
    panel_.SetKeyColoursChangedHandler([this] { host_.RefreshKeyLook(); });
}

void LightingEditor::Attach(model::LightingModel& lighting) {
    lighting_ = &lighting;
    panel_.Attach(lighting, preview_);
}

void LightingEditor::RegisterCommands(CommandTable& table) {
    for (int id : panel_.PictureIds()) {
        table.Add(id, [this](int picture) { panel_.OnCommand(picture); });
    }
}

void LightingEditor::OnLanguage(int languageIndex) {
    panel_.SetTexts(languageIndex);
    Reload(model::LightingModel::UserSets::kSkip);
}

void LightingEditor::Reload(model::LightingModel::UserSets userSets) {
    if (!lighting_) {
        return;
    }
    // A failed read keeps the records last read; the panel shows those.
    static_cast<void>(lighting_->LoadLighting(state_.CurrentProfile(), userSets));
    // The panel is refreshed before the selected mode is read below, since that mode comes from
    // the panel's list.
    host_.RefreshLightingPanel();
    const bool on = lighting_->State().lightingEditMode;
    // Frames are cleared only on a change from on to off, so a reload with the switch still on
    // does not wipe the preview.
    if (on != state_.LightingEditMode()) {
        if (!on) {
            preview_.SwitchFramesOff();
            host_.ResetKeyFrames();
        }
        state_.SetLightingEditMode(on);
    }
    if (on && panel_.SelectedMode() == model::kUserColourMode) {
        host_.RefreshKeyLook();
    }
}

void LightingEditor::SwitchOffAfterProfileChange() {
    if (lighting_ && lighting_->State().lightingEditMode) {
        SwitchOff();
    }
}

void LightingEditor::OnSlider(int controlId, int position) {
    panel_.OnSlider(controlId, position);
}

void LightingEditor::Tick() {
    // The preview's Tick decides whether there is a step to paint; on false the frames already on
    // the buttons stay.
    if (lighting_ && preview_.Tick(lighting_->State())) {
        PaintPreviewFrames(host_.Grid(), preview_.Frames());
    }
}

void LightingEditor::OnKeyClick(int controlId) {
    if (!lighting_ || panel_.SelectedMode() != model::kUserColourMode) {
        return;
    }
    KeyGrid& grid = host_.Grid();
    controls::CPngButton* button = nullptr;
    int led = model::kNoLed;
    // The three id ranges are tried in turn: G buttons, then keys, then Fn. All G buttons share
    // one LED, so clicking any of them paints that LED, but only the clicked button gets the new
    // frame here.
    if (const int g = GOfControl(controlId); g >= 0) {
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
        // The colour is read back from the model for its own profile, not taken from the chosen
        // tool.
        button->SetFrame(lighting_->KeyColour(lighting_->Profile(), led), kPreviewFrameValue, true);
    }
}

void LightingEditor::OnSwitchClick() {
    if (!lighting_) {
        return;
    }
    if (lighting_->State().lightingEditMode) {
        SwitchOff();
    } else {
        // The keyboard's current profile is asked for and switched to first. The lighting goes on
        // only when the callback reports success; otherwise nothing has changed.
        host_.SwitchProfile(services_.keyboardState.CurrentProfile(host_.Exchange()),
                            [this](bool switched) {
                                if (switched) {
                                    SwitchOn();
                                }
                            });
    }
}

void LightingEditor::SwitchOn() {
    // A switch that cannot be kept in the settings file stays as it is.
    if (lighting_->SetLightingSwitch(true) != 1) {
        TellSwitchNotSaved();
        return;
    }
    panel_.ShowSwitch(true);
    // Old frames go before the user-colour look is drawn, as the reset would otherwise wipe it.
    host_.ResetKeyFrames();
    state_.SetLightingEditMode(true);
    if (panel_.SelectedMode() == model::kUserColourMode) {
        host_.RefreshKeyLook();
    }
}

void LightingEditor::SwitchOff() {
    if (lighting_->SetLightingSwitch(false) != 1) {
        TellSwitchNotSaved();
        return;
    }
    panel_.ShowSwitch(false);
    state_.SetLightingEditMode(false);
    // The preview stops before the buttons are cleared, so it has no frames left to put back.
    preview_.SwitchFramesOff();
    host_.ResetKeyFrames();
    // Held to the end of the function, because rebuilding the prompts reads the key store.
    std::lock_guard lock(platform::KeyStoreLock());
    host_.RefreshKeyPromptsAndDisplay();
}

void LightingEditor::TellSwitchNotSaved() {
    services_.prompt.Message(
        services_.language.TextOr(u"LIGHTING_SWITCH_SAVE_FAILED", kSwitchNotSavedFixed), u"",
        platform::PromptButtons::Ok, platform::PromptIcon::Warning, true);
}

void LightingEditor::ShowModeLook(int mode) {
    host_.ResetKeyFrames();
    if (mode == model::kUserColourMode) {
        host_.RefreshKeyLook();
    }
}

}  // namespace rx::ui
