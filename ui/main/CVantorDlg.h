// The main window: the keyboard picture made of key buttons with the lighting panel, profile,
// report-rate, link and window buttons around it. It starts hidden behind its tray icon, is the
// hub of the program's private messages and timers, and its close button ends the program.
//
// Its pieces have homes of their own: the services it stands on (ui/host/MainWindowServices.h),
// what its parts may ask of it (ui/host/MainWindowHost.h), what it is in the middle of
// (ui/host/WindowState.h), the start-up sequence with the composition of its parts
// (CVantorDlgStartup.cpp), the device threads' way in (DeviceThreadAdapter), the command table
// with the parts that plug into it (CommandTable, MainWindowPart), the buttons and their ids
// (MainWindowButtons, MainWindowControlIds.h).
#pragma once

#include <QElapsedTimer>
#include <QStringList>
#include <atomic>
#include <cstdint>
#include <deque>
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
#include "ui/host/MainWindowHost.h"
#include "ui/host/MainWindowServices.h"
#include "ui/host/WindowState.h"
#include "ui/main/CommandTable.h"
#include "ui/main/DeviceThreadAdapter.h"
#include "ui/main/KeyButtonPrompts.h"
#include "ui/main/KeyGrid.h"
#include "ui/main/KeyboardWorker.h"
#include "ui/main/LightingPanel.h"
#include "ui/main/MainWindowButtons.h"
#include "ui/main/MainWindowControlIds.h"
#include "ui/main/MainWindowPart.h"
#include "ui/main/MainWindowPictures.h"
#include "ui/main/WebAddresses.h"
#include "ui/main/WindowTimers.h"

namespace rx::ui {

class ColourPicker;
class FlipKeys;
class KeyAssignmentOpener;
class LightingEditor;
class ProfileCommands;

class CVantorDlg : public controls::CBaseDialog, public MainWindowHost {
    Q_OBJECT
  public:
    // Applies the command line and the single-instance rule: a second copy hands over and ends
    // here. `tray` is the notification-area icon to use (the desktop's when null).
    CVantorDlg(const QStringList& arguments, MainWindowServices services,
               std::unique_ptr<shell::CTrayIcon> tray = nullptr);
    ~CVantorDlg() override;

    // How the run ends after the closing sequence; QCoreApplication::exit(0) unless replaced.
    void SetEndRun(std::function<void()> endRun) { endRun_ = std::move(endRun); }

    // What the parts may ask of the window.
    controls::CBaseDialog& Window() override { return *this; }
    controls::CPngButton& Button(int controlId) override { return buttons_[controlId]; }
    KeyGrid& Grid() override { return *grid_; }
    device::CommandExchange& Exchange() override { return *exchange_; }
    model::LightingModel& Lighting() override { return *lighting_; }
    int GBank() const override;
    void RunCommand(int id) override { OnCommand(id); }
    int RunKeyboardJob(KeyboardJob job) override;
    // Also for the window's own events that would take the key store lock or touch the keyboard.
    void HandleWhenIdle(std::function<void()> handle) override;
    void SwitchProfile(int profile, SwitchDone then) override;
    bool KeyDialogOpen() const override;
    void RefreshKeyPrompts() override;
    // Takes the key store lock.
    void RefreshKeyPromptsAndDisplay() override;
    void ResetKeyPrompt(int entryNumber) override;
    void ResetAllAssignments() override;
    void RefreshLightingPanel() override;
    void SwitchLightingOff() override;
    void RefreshKeyLook() override;
    void ResetKeyFrames() override;
    void StartTimer(int id, int periodMs) override { timers_.Set(id, periodMs); }
    void KillTimer(int id) override { timers_.Kill(id); }
    void OpenHelp() override;

    void RefreshGButtons();
    KeyButtonPrompts& Prompts() { return *prompts_; }

    // A command: a click on control `id`, or a menu command.
    void OnCommand(int id);
    // The closing sequence: waits for a running keyboard write, then hides, shuts down and ends
    // the run.
    void CloseProgram();

    void setVisible(bool visible) override;

    bool WindowReady() const { return windowReady_; }
    WindowState& State() { return state_; }
    // The flip keys' state: 0 with F1 to F4 enabled, 1 with the six others.
    int FlipState() const;
    shell::CTrayIcon& Tray() { return *tray_; }
    WindowTimers& Timers() { return timers_; }
    device::DevicePresence* Presence() { return presence_.get(); }

  protected:
    int OnInitDialog() override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    void reject() override;
    void accept() override;

  private:
    // While nothing of the window shows, its decoded pictures go back to the system.
    void ReleasePictures();
    void RestoreShownPictures();
    // Start-up (CVantorDlgStartup.cpp).
    // Binds the library and starts device presence; the keyboard count at start.
    int StartDevicePresence();
    void PlaceControls();
    // Tab walks the window panel by panel as they stand on screen.
    void OrderTabWalk();
    // Builds every part of the window; the one place that does.
    void ComposeParts();
    void RegisterCommands();
    template <typename Part, typename... Args>
    Part& AddPart(Args&&... args);

    // 1 when handled, 0 when ignored (unknown number or wrong tag).
    std::int64_t OnWindowMessage(const platform::WindowMessage& message);
    std::int64_t OnPortRequest(const platform::WindowMessage& message);
    void OnTimer(int id);
    void OnStateChanged(WindowState::Field field);
    void RunPreviewWhileSeen();
    void OnInit();
    void OnOpen();
    // Whether a start hidden by "/Start" leaves a way to the window: the tray icon, or, where the
    // desktop has no notification area, a desktop notification that says how to open it (sent
    // here). Without either the window opens when the keyboard is found.
    bool HiddenStartReachable();
    // The minimise button: to the task bar, or behind the tray icon where the program could not
    // take a minimised window back (Wayland).
    void Minimise();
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
    void ShowBusyPicture(bool shown);
    void RunDeferred();
    void ShowGBank(int bank);
    void ShowProfileButtons(int profile);
    QString Text(std::u16string_view key) const;

    MainWindowServices services_;
    // What "/Start" asked for; device presence keeps it from its start on.
    bool startHiddenAsked_ = false;
    WindowState state_;
    std::function<void()> endRun_;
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
    std::unique_ptr<KeyGrid> grid_;
    std::unique_ptr<LightingPanel> panel_;
    std::unique_ptr<KeyButtonPrompts> prompts_;
    std::vector<std::unique_ptr<MainWindowPart>> parts_;
    // The parts the window calls itself; each is one of parts_.
    LightingEditor* lightingEditor_ = nullptr;
    ColourPicker* colourPicker_ = nullptr;
    FlipKeys* flipKeys_ = nullptr;
    KeyAssignmentOpener* keyAssignment_ = nullptr;
    ProfileCommands* profileCommands_ = nullptr;
    WebAddresses addresses_;

    // The one thread that writes to the keyboard; it goes first, before what its jobs use.
    std::unique_ptr<KeyboardWorker> worker_ = std::make_unique<KeyboardWorker>();
    // Events that arrived while the keyboard was busy, in the order they came.
    std::deque<std::function<void()>> deferred_;
    // The busy picture stays for at least a moment, so that even a short write is seen.
    QElapsedTimer busyShown_;

    std::atomic<bool> windowReady_{false};
    std::atomic<bool> closing_{false};
    // Set when the closing sequence begins: a second close arriving while it waits for the
    // keyboard does not start it again.
    bool closeStarted_ = false;
    int progressFrame_ = 0;
    // The window's icon is read when the window first shows: behind the tray nobody sees it.
    bool iconLoaded_ = false;
};

}  // namespace rx::ui
