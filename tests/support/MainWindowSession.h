// One start of the main window in this process, as the program makes it, on the simulated
// keyboard: fresh per-user, configuration and run-time folders, a settings file, recorded message
// boxes and a stand-in notification area.
#pragma once

#include <QApplication>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/CPngButton.h"
#include "model/KeyEntry.h"
#include "platform/IniSettingsStore.h"
#include "platform/Prompt.h"
#include "shell/CTrayIcon.h"
#include "tests/support/RecordingPrompt.h"
#include "ui/main/CVantorDlg.h"

namespace rx::test {

using test::RecordingPrompt;

// The process's application object, made on first use and kept until the process ends.
QApplication& Application();
// Runs the event loop until `done` holds or `timeoutMs` passed; returns `done()`.
bool WaitFor(const std::function<bool()>& done, int timeoutMs = 5000);
// Runs the event loop for `ms` milliseconds.
void Pump(int ms);

// The notification area as the tray icon sees it; records whether the icon is shown.
class FakeTrayArea : public shell::CTrayIcon::Area {
  public:
    bool Exists() const override { return exists; }
    bool Add(const QIcon&, const QString& tip) override {
        shown = true;
        this->tip = tip;
        return true;
    }
    void Delete() override { shown = false; }
    void SetIcon(const QIcon&) override { ++iconChanges; }
    void SetTip(const QString& tip) override { this->tip = tip; }
    void SetMouseHandler(std::function<void(std::int64_t)>) override {}
    void WatchForArea(std::function<void()> look) override { this->look = std::move(look); }
    // The icon looking for a notification area, as the timer of the real one does; the icon may
    // stop the look from inside it.
    void LookAgain() {
        if (const std::function<void()> now = look) {
            now();
        }
    }

    // Whether the desktop has a notification area; `look` is set while the icon waits for one.
    bool exists = true;
    std::function<void()> look;
    bool shown = false;
    int iconChanges = 0;
    QString tip;
};

// Records what is handed to the desktop to open.
class UrlRecorder : public QObject {
    Q_OBJECT
  public:
    QList<QUrl> opened;
  public slots:
    void Open(const QUrl& url) { opened.push_back(url); }
};

// Where the window's tray icon is shown: in the recording stand-in, or in the desktop's real
// notification area (for looking at the window as a user sees it).
enum class TrayPlace { StandIn, Desktop };

class MainWindowSession {
  public:
    // Makes the window with `arguments` after the program name; it is not initialised yet.
    // `settingsFile` keeps the settings store across sessions; a fresh one when empty.
    explicit MainWindowSession(const QStringList& arguments = {},
                               const std::filesystem::path& settingsFile = {},
                               TrayPlace trayPlace = TrayPlace::StandIn);
    ~MainWindowSession();

    // The window's initialisation, as the program runs it after construction.
    void Start();
    // Start, then wait until the keyboard's state was read and the tray shows it (icon 141).
    bool StartWithKeyboard();

    ui::CVantorDlg& Window() { return *window_; }
    controls::CPngButton& Button(int id);
    shell::CTrayIcon& Tray() { return window_->Tray(); }
    // The stand-in notification area; only with TrayPlace::StandIn.
    FakeTrayArea& Area() { return *area_; }
    RecordingPrompt& Prompts() { return prompt_; }
    // How often the window was shown, and whether the closing sequence ended the run.
    int Shows() const { return *shows_; }
    bool RunEnded() const { return runEnded_; }
    std::int64_t Send(std::uint32_t message, std::uint64_t wParam, std::int64_t lParam = 0);
    // Runs the event loop until no keyboard write runs and its completion has run.
    bool WaitKeyboardIdle(int timeoutMs = 60000);

  private:
    QTemporaryDir root_;
    std::unique_ptr<platform::IniSettingsStore> settings_;
    RecordingPrompt prompt_;
    FakeTrayArea* area_ = nullptr;
    std::shared_ptr<int> shows_ = std::make_shared<int>(0);
    bool runEnded_ = false;
    std::unique_ptr<QObject> showCounter_;
    std::unique_ptr<ui::CVantorDlg> window_;
};

// The process key store's entry `slot` of page `page`, read and written under the key store lock.
model::KeyEntry EntryOf(int page, int slot);
void SetEntry(int page, int slot, model::KeyEntry entry);

// The text of a key in section TEXT, language 0.
QString Text(const char16_t* key);

}  // namespace rx::test
