// The main window: the keyboard picture made of key buttons with the lighting panel, profile,
// report-rate, link and window buttons around it. It starts hidden behind its tray icon, is the
// hub of the program's private messages and timers, and its close button ends the program. Device
// presence reaches it through MainWindowPort; other threads only through window messages.
#pragma once

#include <QStringList>
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "app/CTrayIcon.h"
#include "controls/CBaseDialog.h"
#include "controls/CPngButton.h"
#include "device/CallbackGate.h"
#include "device/DevicePresence.h"
#include "device/MainWindowPort.h"
#include "model/LightingModel.h"
#include "platform/qt/WindowMessage.h"
#include "ui/dialogs/KeyPrompts.h"
#include "ui/main/KeyGrid.h"
#include "ui/main/LightingPanel.h"
#include "ui/main/WebAddresses.h"
#include "ui/main/WindowTimers.h"

namespace rx::ui {

// Control ids of the main window besides the key grid and the lighting panel.
inline constexpr int kApplyId = 1006;
inline constexpr int kMacroButtonId = 1007;
inline constexpr int kBrandLinkId = 1121;
inline constexpr int kHelpId = 1122;
inline constexpr int kMinimizeId = 1123;
inline constexpr int kCloseId = 1124;
inline constexpr int kBankIndicatorId = 1128;
inline constexpr int kFlipShowId = 1129;
inline constexpr int kFlipFirstId = 1130;
inline constexpr int kFlipSecondId = 1131;
inline constexpr int kVersionId = 1134;
inline constexpr int kMenuButtonId = 1139;
inline constexpr int kSwitchId = 1144;
inline constexpr int kMakerLinkId = 1199;
inline constexpr int kFirstProfileButtonId = 1135;  // 1135..1137, then Default 1138

class CVantorDlg : public controls::CBaseDialog, public device::MainWindowPort {
    Q_OBJECT
  public:
    // Applies the command line and the single-instance rule: a second copy hands over and ends
    // here. `tray` is the notification-area icon to use (the desktop's when null).
    explicit CVantorDlg(const QStringList& arguments,
                        std::unique_ptr<app::CTrayIcon> tray = nullptr);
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
    KeyPrompts& Prompts() { return *prompts_; }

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
    app::CTrayIcon& Tray() { return *tray_; }
    KeyGrid& Grid() { return *grid_; }
    WindowTimers& Timers() { return timers_; }
    device::DevicePresence* Presence() { return presence_.get(); }

    // device::MainWindowPort. Safe from any thread: requests that touch the window are carried
    // out on its thread.
    void SendMessage(std::uint32_t message, std::uint32_t wParam, std::uint32_t lParam) override;
    void PostMessage(std::uint32_t message, std::uint32_t wParam, std::uint32_t lParam) override;
    void StartTimer(int id, int periodMs) override;
    void Hide() override;
    void SetTrayIcon(int icon) override;
    void ShowProfileButtons(int profile) override;
    void ShowGBank(int bank) override;
    void DefaultMatrixUnreadable() override;

  protected:
    int OnInitDialog() override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    void accept() override;

  private:
    // 1 when handled, 0 when ignored (unknown number or wrong tag).
    std::int64_t OnWindowMessage(const platform::WindowMessage& message);
    std::int64_t OnPortRequest(const platform::WindowMessage& message);
    void OnTimer(int id);
    void OnInit();
    void OnOpen();
    void OnKeyboardConnected();
    void OnKeyboardGone();
    void OnProfileChangedOnKeyboard();
    void OnLanguage(std::int64_t languageIndex);
    void OnKeyClick(int controlId);
    void OnShowAbout();
    void ShowProgressFrame();
    // Delivers a request to the window's thread: at once on it, posted from elsewhere.
    void Request(std::uint64_t request, std::int64_t value);

    int LoadPictures();
    void PlaceControls();
    void ToggleColourPickMode();
    void SetColourPickMode(bool on);
    void ShowColourPickLook();
    // The toggle word that is a key or G button's colour-pick selection flag: entry `index` of
    // the current page.
    bool SelectionFlag(int index) const;
    int SelectionIndexOfControl(int controlId) const;
    void ToggleFlipState();
    void ApplyFlipState();
    void UpdateSwitchText();

    controls::CPngButton& Button(int id);
    controls::CPngButton* AddButton(int id);

    std::function<void()> endRun_;
    std::unique_ptr<app::CTrayIcon> tray_;
    WindowTimers timers_;
    std::unique_ptr<device::DevicePresence> presence_;
    // The library's callbacks hold it and may outlive the window.
    std::shared_ptr<device::CallbackGate> libraryGate_ = std::make_shared<device::CallbackGate>();
    device::CommandExchange* exchange_ = nullptr;
    std::unique_ptr<model::LightingModel> lighting_;

    // The eleven pictures, kept for the whole run.
    struct Pictures {
        skin::StateSurface normal, over, down, disable;
        skin::StateSurface dialogNormal, dialogOver, dialogDown, dialogDisable;
        skin::StateSurface arrow, pickOff, pickOn;
    };
    Pictures pictures_;
    std::unique_ptr<KeyGrid> grid_;
    std::unique_ptr<KeyPrompts> prompts_;
    std::unique_ptr<LightingPanel> panel_;
    std::map<int, controls::CPngButton*> buttons_;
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
