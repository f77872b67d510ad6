// The main window's whole-profile commands: the three profile buttons, Default, the four
// report-rate buttons, the button menu with restore from and back up to a profile file, the
// profile menu's commands and the profile switch with its questions.
#pragma once

#include <QMenu>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "model/LightingMemory.h"
#include "ui/host/MainWindowHost.h"
#include "ui/host/MainWindowServices.h"
#include "ui/host/WindowState.h"
#include "ui/main/MainWindowControlIds.h"
#include "ui/main/MainWindowPart.h"

namespace rx::ui {
class CVantor_DlgProfile;
class CVantor_DlgUpdate;
}  // namespace rx::ui

namespace rx::ui {

inline constexpr int kRestoreCommand = 32776;
inline constexpr int kBackupCommand = 32777;
inline constexpr int kFirmwareUpdateCommand = 32780;
inline constexpr int kProfileMenuFirstCommand = 9000;  // "DEFAULT_PROFILE_NAME"
inline constexpr int kProfileMenuLastCommand = 9200;

class ProfileCommands : public MainWindowPart {
  public:
    ProfileCommands(MainWindowHost& host, WindowState& state, MainWindowServices& services);
    ~ProfileCommands() override;

    void RegisterCommands(CommandTable& table) override;
    void OnLanguage(int languageIndex) override;
    void Cancel() override;
    // Marks the report rate and the profile menu for the keyboard, then offers back the copy
    // taken before a firmware update until it was declined or the keyboard took it.
    void OnKeyboardConnected() override;
    // Closes the menus and the profile manager; the firmware update dialog stays, since the
    // keyboard leaves for its boot loader while the update runs.
    void OnKeyboardGone() override;

    // Makes `profile` the keyboard's active profile after the questions about pending changes:
    // 3 or more is taken as 0, a negative profile selects none. The keyboard is written on the
    // keyboard worker; `then(false)` runs when refused or when the keyboard did not take it,
    // `then(true)` after the switch. `then` may be empty.
    void SwitchProfile(int profile, SwitchDone then);
    // A switch nobody asked for in the window (the rule for the application in front): it never
    // asks anything. 0 without switching while the window's own switch would ask or wait
    // (unapplied edits, the key assignment dialog, a keyboard write, a profile question);
    // otherwise 1, and the switch runs as a click on the profile's button does. `profile` 0 to 2.
    int SwitchUnasked(int profile);
    // Fills the profile menu and checks the active profile's item.
    void BuildProfileMenu();
    // Marks report rate `rate` (0 to 3) on the four report-rate buttons.
    void ShowReportRate(int rate);
    QMenu& ButtonMenu() { return buttonMenu_; }
    QMenu& ProfileMenu() { return profileMenu_; }
    // The profile manager; null until it was first opened.
    CVantor_DlgProfile* Manager() { return manager_.get(); }
    // The firmware update dialog; null until it was first opened.
    CVantor_DlgUpdate* Update() { return update_.get(); }

  private:
    void OnProfileButton(int profile);
    void OnDefault();
    void OnReportRate(int rate);
    void ShowButtonMenu();
    void RestoreFromFile();
    void BackUpToFile();
    void Tell(std::u16string_view key, std::u16string_view fixed = {});
    void RelabelButtonMenu();
    void OpenManager();
    void OpenUpdate();
    // Asks whether the pending safety copy goes back on the keyboard, and restores it.
    void OfferSafetyCopy();
    // What a restore puts on the keyboard.
    struct RestoreRequest {
        std::filesystem::path keys;  // a profile file, for every profile
        std::optional<model::LightingRecords> lighting;
        // Asked when the keyboard did not take it all; Retry sends all of it again.
        std::u16string retryQuestion;
    };
    using Restored = std::function<void(bool restored)>;
    // Checks the profile file, then on the keyboard worker loads it, saves it as the working copy,
    // sends it to every profile and writes the lighting records; the user is told what failed.
    // `then(true)` when the keyboard took all of it.
    void Restore(RestoreRequest request, Restored then);

    MainWindowHost& host_;
    WindowState& state_;
    MainWindowServices& services_;
    QMenu buttonMenu_;
    QMenu profileMenu_;
    std::unique_ptr<CVantor_DlgProfile> manager_;
    std::unique_ptr<CVantor_DlgUpdate> update_;
    // The chosen update program, kept between openings of the update dialog.
    std::filesystem::path updatePath_;
    bool asking_ = false;
    // The safety copy's offer is open: a connection meanwhile does not offer it twice.
    bool offering_ = false;
};

}  // namespace rx::ui
