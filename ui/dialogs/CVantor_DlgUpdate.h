// The firmware update dialog: choose the update program, back the key store up to a profile file,
// and update: a safety copy of the keyboard's contents, the boot command that puts the keyboard
// into its boot loader, then the chosen program started on its own. The chosen path outlives the
// dialog until an update attempt or Cancel clears it. The dialog stays open when the keyboard
// leaves for its boot loader, so that a program that fails to start is reported there.
#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "controls/CBaseDialog.h"
#include "controls/CPngButton.h"
#include "controls/ColorStatic.h"
#include "skin/qt/StateSurface.h"
#include "ui/host/MainWindowHost.h"
#include "ui/host/MainWindowServices.h"
#include "ui/host/WindowState.h"

namespace rx::ui {

inline constexpr int kUpdateChooseId = 1181;
inline constexpr int kUpdatePathId = 1179;
inline constexpr int kUpdateStartId = 1147;
inline constexpr int kUpdateCancelId = 1180;
inline constexpr int kUpdateBackupId = 1182;

class CVantor_DlgUpdate : public controls::CBaseDialog {
    Q_OBJECT
  public:
    // `updatePath` is the chosen program, kept by the caller between openings.
    CVantor_DlgUpdate(MainWindowHost& host, const WindowState& state, MainWindowServices& services,
                      std::filesystem::path& updatePath);
    ~CVantor_DlgUpdate() override;

    // Shows the dialog modally without blocking the caller.
    void Open();
    controls::CPngButton& Button(int id);
    controls::ColorStatic& PathStatic() { return *pathStatic_; }
    // Names the folder the safety copy goes to.
    controls::ColorStatic& SafetyNote() { return *safetyNote_; }
    void OnCommand(int id);
    // Closing by the frame or Esc keeps the chosen path.
    void reject() override;

  protected:
    int OnInitDialog() override;

  private:
    void OnChoose();
    // The runnable check, the safety copy, then the boot command and the update program, each
    // write on the keyboard worker.
    void OnUpdate();
    void OnBackup();
    // The safety copy before the boot command, 1 when written; 0 when any part of it, the
    // lighting included, could not be read or written. Keyboard worker.
    int TakeSafetyCopy(device::CommandExchange& exchange, const std::filesystem::path& root,
                       const std::string& stamp);
    // Asks whether to update without the safety copy; No is the default.
    bool SafetyCopyFailedGoOn(const std::filesystem::path& root);
    // `ownCopy`: this attempt wrote the pending copy, which a refused boot command withdraws.
    void TriggerUpdate(const std::filesystem::path& root, bool ownCopy);
    void ShowSafetyNote();
    // The path static shows the path Update would use.
    void ShowPath();
    void Tell(std::u16string_view key, std::u16string_view fixed);

    MainWindowHost& host_;
    const WindowState& state_;
    MainWindowServices& services_;
    std::filesystem::path& updatePath_;
    controls::ColorStatic* pathStatic_ = nullptr;
    controls::ColorStatic* safetyNote_ = nullptr;
    std::map<int, controls::CPngButton*> buttons_;
    skin::StateSurface normal_;
    skin::StateSurface over_;
    bool imagesLoaded_ = false;
};

}  // namespace rx::ui
