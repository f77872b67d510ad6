// The main window: the keyboard picture made of key buttons with the lighting panel, profile,
// report-rate, link and window buttons around it. It starts hidden behind its tray icon, is the
// hub of the program's private messages and timers, and its close button ends the program.
//
// Its pieces have homes of their own: the services it stands on (MainWindowServices), the start-up
// sequence (CVantorDlgStartup.cpp), the device threads' way in (DeviceThreadAdapter), the command
// table with the parts that plug into it (CommandTable, MainWindowPart), the buttons and their
// ids (MainWindowButtons, MainWindowControlIds.h).
#pragma once

#include <QStringList>
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "controls/CBaseDialog.h"
#include "controls/CPngButton.h"
#include "device/CallbackGate.h"
#include "device/DevicePresence.h"
#include "model/LightingModel.h"
#include "platform/qt/WindowMessage.h"
#include "shell/CTrayIcon.h"
#include "ui/dialogs/KeyPrompts.h"
#include "ui/main/CommandTable.h"
#include "ui/main/DeviceThreadAdapter.h"
#include "ui/main/KeyGrid.h"
#include "ui/main/LightingPanel.h"
#include "ui/main/LightingPart.h"
#include "ui/main/MainWindowButtons.h"
#include "ui/main/MainWindowControlIds.h"
#include "ui/main/MainWindowPart.h"
#include "ui/main/MainWindowPictures.h"
#include "ui/main/MainWindowServices.h"
#include "ui/main/ProfileHost.h"
#include "ui/main/WebAddresses.h"
#include "ui/main/WindowTimers.h"

namespace rx::ui {

class KeyDialogPart;
class ProfilesPart;

class CVantorDlg : public controls::CBaseDialog {
    Q_OBJECT
  public:
    // Applies the command line and the single-instance rule: a second copy hands over and ends
    // here. `tray` is the notification-area icon to use (the desktop's when null).
    CVantorDlg(const QStringList& arguments, MainWindowServices services,
               std::unique_ptr<shell::CTrayIcon> tray = nullptr);
    ~CVantorDlg() override;

    // How the run ends after the closing sequence; QCoreApplication::exit(0) unless replaced.
    void SetEndRun(std::function<void()> endRun) { endRun_ = std::move(endRun); }

    // Services for the other parts of the main window and the dialogs.
    void RefreshKeyLook();
    void ResetKeyFrames();
    void SetApplyEnabled(bool enabled);
    bool ChangesPending() const { return changesPending_; }
    void RefreshGButtons();
    void RefreshKeyPrompts();
    void RefreshKeyPromptsAndDisplay();
    // The profile manager's switch to `profile`, with its questions; false when refused or failed.
    bool SwitchProfile(int profile);
    KeyPrompts& Prompts() { return *prompts_; }
    // What a key, G or macro button click opens outside colour-pick and lighting edit modes.
    void SetKeyDialogOpener(std::function<void(int controlId)> open) {
        openKeyDialog_ = std::move(open);
    }

    // A command: a click on control `id`, or a menu command.
    void OnCommand(int id);
    // The closing sequence: hide, shut down, end the run.
    void CloseProgram();
    // The lighting switch turns the preview on and off: its timer runs only while it is on, so
    // the window sleeps while nothing is to be drawn.
    void SetPreviewRunning(bool on);
    bool PreviewRunning() const { return previewRunning_; }

    bool WindowReady() const { return windowReady_; }
    bool ColourPickMode() const { return colourPickMode_; }
    int FlipState() const { return flipState_; }
    int CurrentProfile() const { return currentProfile_; }
    int GBank() const;
    shell::CTrayIcon& Tray() { return *tray_; }
    KeyGrid& Grid() { return *grid_; }
    WindowTimers& Timers() { return timers_; }
    device::DevicePresence* Presence() { return presence_.get(); }
    device::CommandExchange& Exchange() { return *exchange_; }

  protected:
    int OnInitDialog() override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    void accept() override;

  private:
    // Start-up (CVantorDlgStartup.cpp).
    // Binds the library and starts device presence; the keyboard count at start.
    int StartDevicePresence();
    void PlaceControls();
    void RegisterCommands();
    // What the profile commands and their dialogs may reach of the window (CVantorDlgProfiles.cpp).
    ProfileHost MakeProfileHost();

    // 1 when handled, 0 when ignored (unknown number or wrong tag).
    std::int64_t OnWindowMessage(const platform::WindowMessage& message);
    std::int64_t OnPortRequest(const platform::WindowMessage& message);
    void OnTimer(int id);
    void OnInit();
    void OnOpen();
    // Says once per start that the keyboard is attached but this user may not open it.
    void ShowKeyboardAccessNotice();
    // The tray menu's "Start at login": the per-user autostart entry on or off.
    void ToggleAutostart();
    void OnKeyboardConnected();
    void OnKeyboardGone();
    void OnProfileChangedOnKeyboard();
    void OnLanguage(std::int64_t languageIndex);
    void OnKeyClick(int controlId);
    void ShowProgressFrame();
    void ShowGBank(int bank);
    void ShowProfileButtons(int profile);

    void SetColourPickMode(bool on);
    void ShowColourPickLook();
    // The toggle word that is a key or G button's colour-pick selection flag: entry `index` of
    // the current page.
    bool SelectionFlag(int index) const;
    int SelectionIndexOfControl(int controlId) const;
    void LoadFlipState();
    void ToggleFlipState();
    void ApplyFlipState();
    void UpdateSwitchText();
    QString Text(std::u16string_view key) const;

    MainWindowServices services_;
    std::function<void()> endRun_;
    std::function<void(int controlId)> openKeyDialog_;
    std::unique_ptr<shell::CTrayIcon> tray_;
    WindowTimers timers_;
    DeviceThreadAdapter deviceThreads_;
    std::unique_ptr<device::DevicePresence> presence_;
    // The library's callbacks hold it and may outlive the window.
    std::shared_ptr<device::CallbackGate> libraryGate_ = std::make_shared<device::CallbackGate>();
    device::CommandExchange* exchange_ = nullptr;
    std::unique_ptr<model::LightingModel> lighting_;

    MainWindowPictures pictures_;
    MainWindowButtons buttons_;
    CommandTable commands_;
    std::vector<std::unique_ptr<MainWindowPart>> parts_;
    std::unique_ptr<KeyGrid> grid_;
    std::unique_ptr<KeyPrompts> prompts_;
    std::unique_ptr<LightingPanel> panel_;
    LightingPart* lightingPart_ = nullptr;    // one of parts_
    KeyDialogPart* keyDialogPart_ = nullptr;  // one of parts_
    ProfilesPart* profilesPart_ = nullptr;    // one of parts_
    std::array<controls::CPngButton*, 2> arrows_{};
    WebAddresses addresses_;

    std::atomic<bool> windowReady_{false};
    std::atomic<bool> closing_{false};
    bool colourPickMode_ = false;
    bool previewRunning_ = false;
    bool changesPending_ = false;
    int flipState_ = 0;
    int currentProfile_ = 0;
    int progressFrame_ = 0;
};

}  // namespace rx::ui
