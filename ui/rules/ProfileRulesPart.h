// The main window's part for profiles that follow the application in front: it reads the rules
// and follows their file, hands the front window's reports to the follower, which switches
// through the profile commands, shows the profile with the rule that chose it on the window's
// profile button and in the tray tip, and opens the rules window from the tray and button menus.
#pragma once

#include <QObject>
#include <memory>

#include "platform/qt/FrontWindowWatcher.h"
#include "shell/CTrayIcon.h"
#include "ui/host/MainWindowHost.h"
#include "ui/host/MainWindowServices.h"
#include "ui/host/WindowState.h"
#include "ui/main/MainWindowPart.h"
#include "ui/rules/ProfileFollower.h"
#include "ui/rules/RulesFileWatch.h"
#include "ui/rules/RulesWindow.h"

namespace rx::ui {

class ProfileCommands;

class ProfileRulesPart final : public QObject, public MainWindowPart {
    Q_OBJECT
  public:
    // `watcher` is null where the desktop does not tell the window in front.
    ProfileRulesPart(MainWindowHost& host, WindowState& state, MainWindowServices& services,
                     ProfileCommands& profiles, shell::CTrayIcon& tray,
                     std::unique_ptr<platform::FrontWindowWatcher> watcher);
    ~ProfileRulesPart() override;

    void RegisterCommands(CommandTable& table) override;
    void OnLanguage(int languageIndex) override;
    void Cancel() override;
    void OnKeyboardConnected() override;

    // Null until first opened.
    RulesWindow* Window() { return window_.get(); }
    ProfileFollower& Follower() { return follower_; }

  private:
    void OpenWindow();
    void ShowChoice(const model::RuleChoice& choice);
    void ShowStatus();

    MainWindowHost& host_;
    WindowState& state_;
    MainWindowServices& services_;
    shell::CTrayIcon& tray_;
    std::unique_ptr<platform::FrontWindowWatcher> watcher_;
    RulesFileWatch file_;
    ProfileFollower follower_;
    std::unique_ptr<RulesWindow> window_;
    // What chose the profile last shown (1 to 3), and the rule's application; empty for the
    // default.
    int chosenProfile_ = 0;
    QString chosenBy_;
};

}  // namespace rx::ui
