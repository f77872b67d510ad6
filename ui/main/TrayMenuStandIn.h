// What only the tray icon's menu offers, kept reachable where the desktop has no notification
// area: while no icon is shown, the main window's button menu also holds "Start at login" and
// About, made by the tray menu's own code and run as the same commands.
#pragma once

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <functional>
#include <vector>

#include "ui/host/MainWindowHost.h"
#include "ui/main/MainWindowPart.h"

namespace rx::ui {

class TrayMenuStandIn final : public MainWindowPart {
  public:
    // `buttonMenu` is the window's button menu; `iconShown` tells whether the tray icon is shown
    // now (a notification area may appear or go while the program runs).
    TrayMenuStandIn(MainWindowHost& host, QMenu& buttonMenu, std::function<bool()> iconShown);

    void RegisterCommands(CommandTable&) override {}
    void OnLanguage(int) override {}
    void Cancel() override {}

  private:
    // Just before the button menu shows: the items are there exactly while no icon is shown,
    // with the current texts and check mark.
    void Update();

    MainWindowHost& host_;
    QMenu& menu_;
    std::function<bool()> iconShown_;
    std::vector<QPointer<QAction>> added_;
};

}  // namespace rx::ui
