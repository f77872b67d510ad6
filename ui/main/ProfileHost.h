// What the profile commands, the profile manager and the firmware update dialog need from the
// main window: its services, the device link and lighting model it built, its buttons, and the
// few window actions a profile change runs. The window fills it in; tests read what it does
// through the window itself.
#pragma once

#include <QWidget>
#include <functional>

#include "controls/CPngButton.h"
#include "device/CommandExchange.h"
#include "model/LightingModel.h"
#include "ui/main/MainWindowServices.h"

namespace rx::ui {

struct ProfileHost {
    QWidget& window;
    // The window's services; the per-user paths are filled in during its initialisation.
    MainWindowServices& services;
    std::function<device::CommandExchange&()> exchange;
    std::function<model::LightingModel&()> lighting;
    std::function<controls::CPngButton&(int id)> button;
    std::function<int()> currentProfile;
    std::function<void(int profile)> setCurrentProfile;
    std::function<bool()> changesPending;
    std::function<void(bool enabled)> setApplyEnabled;
    // Rebuilds the key prompts and the look of the key grid; takes the key store lock.
    std::function<void()> refreshKeyPromptsAndDisplay;
    // Empties the current profile's key and G slots and enables Apply.
    std::function<void()> resetAllAssignments;
    std::function<void()> colourPickOff;
    // Shows the lighting model as it now stands on the lighting panel.
    std::function<void()> refreshLightingPanel;
    // The lighting switch's off click: panel controls hidden, key frames off, preview stopped.
    std::function<void()> switchLightingOff;
    // Runs a command of the window (Apply, 1006, belongs to the window).
    std::function<void(int id)> runCommand;
    // Whether the key assignment dialog is open: no profile may change under it.
    std::function<bool()> keyDialogOpen;
};

}  // namespace rx::ui
