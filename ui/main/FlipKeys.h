// The flip keys: in one state F1 to F4 are enabled, in the other the six keys that take their
// places, with the flip indicator and the two arrows showing which. The flip buttons toggle the
// state, which the settings keep for the next start. Screen readers hear the state from the
// indicator and the arrows, and a name for each of the six keys in either state.
#pragma once

#include <array>

#include "controls/CPngButton.h"
#include "platform/SettingsStore.h"
#include "ui/host/LanguageService.h"
#include "ui/host/MainWindowHost.h"
#include "ui/main/MainWindowPart.h"
#include "ui/main/MainWindowPictures.h"

namespace rx::ui {

class FlipKeys final : public MainWindowPart {
  public:
    // Creates the arrows, reads the stored state and shows it; the key grid exists by then.
    FlipKeys(MainWindowHost& host, platform::SettingsStore& settings,
             const MainWindowPictures& pictures, const LanguageService& language);

    void RegisterCommands(CommandTable& table) override;
    void OnLanguage(int) override { ShowNames(); }
    void Cancel() override {}

    // 0 with F1 to F4 enabled, 1 with the six others.
    int State() const { return state_; }
    // Shows the state on the keys, the indicator and the arrows again.
    void Show();

  private:
    void Toggle();
    void ShowNames();

    MainWindowHost& host_;
    platform::SettingsStore& settings_;
    const MainWindowPictures& pictures_;
    const LanguageService& language_;
    std::array<controls::CPngButton*, 2> arrows_{};
    int state_ = 0;
};

}  // namespace rx::ui
