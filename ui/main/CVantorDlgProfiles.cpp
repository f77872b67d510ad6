// The main window's side of the profile commands: what they may reach of the window.
#include <mutex>

#include "lang/LanguageTables.h"
#include "platform/StoreLocks.h"
#include "ui/dialogs/KeyDialogPart.h"
#include "ui/main/CVantorDlg.h"
#include "ui/main/LightingPart.h"
#include "ui/main/ProfilesPart.h"

namespace rx::ui {

// Hands the switch to profilesPart_ and returns its answer unchanged, so that part must exist
// before the first call.
bool CVantorDlg::SwitchProfile(int profile) {
    return profilesPart_->SwitchProfile(profile);
}

// The lambdas hold this window's pointer and read its members when called, so they must not be
// called after the window is gone, nor before the members they dereference are set.
ProfileHost CVantorDlg::MakeProfileHost() {
    // The entries are matched by position: swapping two of the same signature would still compile.
    // The panel refresh reads currentProfile_ when called, so storing 2 first makes it draw
    // profile 2, while refreshing first draws the previous one.
    return ProfileHost{
        *this,
        services_,
        [this]() -> device::CommandExchange& { return *exchange_; },
        [this]() -> model::LightingModel& { return *lighting_; },
        [this](int id) -> controls::CPngButton& { return buttons_[id]; },
        [this] { return currentProfile_; },
        [this](int profile) { currentProfile_ = profile; },
        [this] { return changesPending_; },
        [this](bool enabled) { SetApplyEnabled(enabled); },
        [this] {
            std::lock_guard lock(platform::KeyStoreLock());
            RefreshKeyPromptsAndDisplay();
        },
        [this] { prompts_->ResetAllAssignments(); },
        [this] { SetColourPickMode(false); },
        [this] { panel_->Refresh(currentProfile_, skin::GetLanguageIndex()); },
        [this] { lightingPart_->SwitchOffAfterProfileChange(); },
        [this](int id) { OnCommand(id); },
        [this] { return keyDialogPart_->Dialog().OpenCount() > 0; },
    };
}

}  // namespace rx::ui
