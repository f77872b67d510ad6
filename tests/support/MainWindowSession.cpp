/*
 * Builds a main window on the simulated keyboard and drives it from the test's thread. The
 * constructor prepares folders, environment, paths and settings before it makes the window, since
 * the window is handed references to them; Start then initialises it. Waiting is done by polling a
 * condition while Qt events are processed, so the window keeps working meanwhile. Key store access
 * goes through the process-wide lock.
 */
#include "tests/support/MainWindowSession.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "controls/ControlId.h"
#include "korvel/korvel_sim.h"
#include "lang/LanguageTables.h"
#include "model/KeyStore.h"
#include "platform/AppPaths.h"
#include "platform/SettingsStore.h"
#include "platform/StoreLocks.h"
#include "platform/qt/WindowMessage.h"

namespace rx::test {

QApplication& Application() {
    // Alive until the process ends: the toolkit's own exit handlers still use it.
    static int argc = 1;
    // Static because QApplication keeps referring to argc and argv for as long as it lives.
    static char name[] = "ui_main_window_test";
    static char* argv[] = {name, nullptr};
    static auto* application = new QApplication(argc, argv);
    // Otherwise closing one session's window could quit the application that later sessions share.
    application->setQuitOnLastWindowClosed(false);
    return *application;
}

namespace {

// Counts through a shared pointer, so the session reads the same number the filter raises.
// Returning false lets each event go on to the window.
class ShowCounter : public QObject {
  public:
    explicit ShowCounter(std::shared_ptr<int> shows) : shows_(std::move(shows)) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            ++*shows_;
        }
        return false;
    }

  private:
    std::shared_ptr<int> shows_;
};

}  // namespace

// The condition is tested before the deadline, so one that already holds succeeds even with a
// timeout of 0, and one met during the last round still counts.
bool WaitFor(const std::function<bool()>& done, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // A short sleep keeps the loop from spinning when no events are waiting.
        QThread::msleep(2);
    }
    return true;
}

void Pump(int ms) {
    // The condition never holds, so the full time is spent processing events.
    WaitFor([] { return false; }, ms);
}

model::KeyEntry EntryOf(int page, int slot) {
    // Held until the entry has been copied into the return value.
    std::lock_guard lock(platform::KeyStoreLock());
    return model::ProcessKeyStore().Entry(page, slot);
}

void SetEntry(int page, int slot, model::KeyEntry entry) {
    std::lock_guard lock(platform::KeyStoreLock());
    model::ProcessKeyStore().SetEntry(page, slot, entry);
}

QString Text(const char16_t* key) {
    return QString::fromStdU16String(skin::LoadText(key, 0));
}

MainWindowSession::MainWindowSession(const QStringList& arguments,
                                     const std::filesystem::path& settingsFile,
                                     TrayPlace trayPlace) {
    Application();
    namespace fs = std::filesystem;
    const fs::path root = root_.path().toStdString();
    for (const char* folder : {"run", "data", "cfg"}) {
        fs::create_directories(root / folder);
    }
    // The XDG rules require the run-time directory to be accessible to its owner only.
    fs::permissions(root / "run", fs::perms::owner_all);
    setenv("XDG_RUNTIME_DIR", (root / "run").c_str(), 1);
    setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root / "cfg").c_str(), 1);
    setenv("RX07B_DEVICE", "sim", 1);
    unsetenv("RX07B_SIM_STATE");
    // The simulator's state belongs to the process, so it is reset to keep an earlier session from
    // showing through.
    korvel_sim_reset();

    platform::SetPaths(platform::BuildPathTable(fs::path(RX_DIST_DIR) / "rx07b"));
    settings_ = std::make_unique<platform::IniSettingsStore>(
        settingsFile.empty() ? root / "cfg" / "settings.ini" : settingsFile);
    platform::SetSettings(settings_.get());

    std::unique_ptr<shell::CTrayIcon> tray;
    if (trayPlace == TrayPlace::StandIn) {
        auto area = std::make_unique<FakeTrayArea>();
        // Taken before the move: the tray icon owns the area, and area_ only observes it.
        area_ = area.get();
        tray = std::make_unique<shell::CTrayIcon>(std::move(area));
    } else {
        tray = std::make_unique<shell::CTrayIcon>();
    }
    // The session is the window's composition root: the objects it made, the process's key store
    // and keyboard state, and the simulated keyboard behind the device-service library.
    ui::MainWindowServices services{
        model::ProcessKeyStore(),
        model::ProcessKeyboardState(),
        *settings_,
        prompt_,
        platform::Paths(),
        shell::BindProgramDeviceServiceOrEnd,
        shell::WriteBankIndicator,
        ui::LanguageService(skin::GetLanguageIndex),
        shell::ProcessAboutBox(),
    };
    window_ = std::make_unique<ui::CVantorDlg>(arguments, std::move(services), std::move(tray));
    window_->SetEndRun([this] { runEnded_ = true; });
    showCounter_ = std::make_unique<ShowCounter>(shows_);
    // Installed after construction, so only later shows are counted.
    window_->installEventFilter(showCounter_.get());
}

MainWindowSession::~MainWindowSession() {
    // The window goes first because it holds a reference to the settings store; the global pointer
    // is then cleared before the store itself is freed.
    window_.reset();
    platform::SetSettings(nullptr);
}

void MainWindowSession::Start() {
    window_->InitDialog();
}

bool MainWindowSession::StartWithKeyboard() {
    Start();
    // Both conditions are needed: the window must report ready and the tray must already carry the
    // keyboard icon. False means the default timeout ran out.
    return WaitFor(
        [this] { return window_->WindowReady() && Tray().CurrentIcon() == rx::kIconKeyboard; });
}

controls::CPngButton& MainWindowSession::Button(int id) {
    // The cast is unchecked, so `id` must name an existing CPngButton of this window.
    return *static_cast<controls::CPngButton*>(controls::FindControl(*window_, id));
}

std::int64_t MainWindowSession::Send(std::uint32_t message, std::uint64_t wParam,
                                     std::int64_t lParam) {
    return platform::SendWindowMessage(window_.get(), {message, wParam, lParam});
}

bool MainWindowSession::WaitKeyboardIdle(int timeoutMs) {
    // Completion needs the event loop, so a plain blocking wait on this thread would not do.
    return WaitFor([this] { return !window_->State().KeyboardBusy(); }, timeoutMs);
}

}  // namespace rx::test
