/*
 * Puts a separator and two tray commands into the button menu while the tray icon is not shown,
 * and takes them out once it is. The check runs each time the menu is about to show, and added_
 * serves both as the list of inserted actions and as the record of whether they are in.
 */
#include "ui/main/TrayMenuStandIn.h"

#include "platform/ProgramMessages.h"
#include "shell/CTrayIcon.h"

namespace rx::ui {

namespace {

constexpr int kStandInCommands[] = {kTrayAutostartCommand, kTrayAboutCommand};

}  // namespace

TrayMenuStandIn::TrayMenuStandIn(MainWindowHost& host, QMenu& buttonMenu,
                                 std::function<bool()> iconShown)
    : host_(host), menu_(buttonMenu), iconShown_(std::move(iconShown)) {
    QObject::connect(&menu_, &QMenu::aboutToShow, &menu_, [this] { Update(); });
}

void TrayMenuStandIn::Update() {
    const bool wanted = !iconShown_();
    // Both sides agree when nothing has to be added or removed: with no icon and three entries in
    // added_, true equals true and only check marks and texts are refreshed.
    if (wanted == !added_.empty()) {
        if (wanted) {
            shell::MarkAutostartItems(menu_);
            shell::RelabelTrayMenu(menu_);
        }
        return;
    }
    if (!wanted) {
        for (const QPointer<QAction>& action : added_) {
            // Deleting an action also takes it out of the menu; a QPointer whose action is already
            // gone yields null, which delete ignores.
            delete action.data();
        }
        added_.clear();
        return;
    }
    // The separator is recorded too, so that it leaves with the items.
    added_.emplace_back(menu_.addSeparator());
    for (const int command : kStandInCommands) {
        QAction* item = shell::AddTrayMenuItem(menu_, command);
        QObject::connect(item, &QAction::triggered, &menu_,
                         [this, command] { host_.RunCommand(command); });
        added_.emplace_back(item);
    }
    shell::RelabelTrayMenu(menu_);
}

}  // namespace rx::ui
