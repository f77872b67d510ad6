// The profile manager: a list of profile files with the active profile's row checked. Add makes
// a new empty profile file, Load lists an existing one (neither checked nor read), Delete takes a
// row off the list (the file stays). Apply, and OK before closing, stores the list in the
// settings, makes the checked row the keyboard's active profile and reads the keyboard again.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>

#include "controls/CBaseDialog.h"
#include "controls/CPngButton.h"
#include "controls/CReportCtrl.h"
#include "skin/qt/StateSurface.h"
#include "ui/host/MainWindowHost.h"
#include "ui/host/MainWindowServices.h"
#include "ui/host/WindowState.h"

namespace rx::ui {

inline constexpr int kProfileListId = 1007;
inline constexpr int kProfileAddId = 1010;
inline constexpr int kProfileLoadId = 1008;
inline constexpr int kProfileDeleteId = 1011;
inline constexpr int kProfileApplyId = 1012;

class CVantor_DlgProfile : public controls::CBaseDialog {
    Q_OBJECT
  public:
    // `buildProfileMenu` refreshes the main window's profile menu after an apply.
    CVantor_DlgProfile(MainWindowHost& host, WindowState& state, MainWindowServices& services,
                       std::function<void()> buildProfileMenu);
    ~CVantor_DlgProfile() override;

    // Shows the dialog modally without blocking the caller; the list is filled afresh.
    void Open();
    bool Modified() const { return modified_; }
    int OpenCount() const { return openCount_; }
    // The switch made the keyboard's profile `profile`: check its row, nothing left to apply.
    void ShowActiveProfile(int profile);

    controls::CReportCtrl& List() { return *list_; }
    controls::CPngButton& Button(int id);
    // The commands of the dialog's buttons, as a click on them runs them.
    void OnCommand(int id);

    // Esc and the closing sequence: as Cancel.
    void reject() override;

  protected:
    int OnInitDialog() override;
    // F1 opens the help page.
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void FillList();
    void AppendRow(const std::filesystem::path& file);
    void SetModified(bool modified);
    void OnAdd();
    void OnLoad();
    void OnDelete();
    void OnApply();
    void Close(int result);
    // Whether the dialog is still in opening `opening` after a file dialog or message box ran
    // its nested event loop (the keyboard may leave meanwhile, and the window close the dialog).
    bool StillIn(int opening) const { return isVisible() && opening_ == opening; }

    MainWindowHost& host_;
    WindowState& state_;
    MainWindowServices& services_;
    std::function<void()> buildProfileMenu_;
    controls::CReportCtrl* list_ = nullptr;
    std::map<int, controls::CPngButton*> buttons_;
    skin::StateSurface normal_;
    skin::StateSurface over_;
    skin::StateSurface down_;
    bool imagesLoaded_ = false;
    bool modified_ = false;
    int openCount_ = 0;
    // Changes at every opening and closing.
    int opening_ = 0;
};

}  // namespace rx::ui
