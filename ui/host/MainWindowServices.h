// What the main window and its parts stand on, built by the composition root (the program's
// application object, or a test) and handed down: none of them is reached through a global.
#pragma once

#include <functional>

#include "device/DevicePresence.h"
#include "device/KorvelBinding.h"
#include "model/KeyStore.h"
#include "model/KeyboardState.h"
#include "platform/AppPaths.h"
#include "platform/Prompt.h"
#include "platform/SettingsStore.h"
#include "shell/CAboutDlg.h"
#include "shell/MainWindowSteps.h"
#include "ui/host/LanguageService.h"

namespace rx::ui {

struct MainWindowServices {
    model::KeyStore& keyStore;
    model::KeyboardState& keyboardState;
    platform::SettingsStore& settings;
    platform::Prompt& prompt;
    // The program-folder entries; the window adds the per-user ones during its initialisation.
    platform::AppPaths paths;
    // Binds the device-service library with the window's two callbacks; ends the process when
    // that fails.
    std::function<shell::BoundDevice(device::ReportHandler, device::CountHandler)> bindDevice;
    // Sends the G-bank indicator report.
    device::DevicePresence::IndicatorWriter writeIndicator;
    LanguageService language;
    shell::AboutBox& aboutBox;
};

}  // namespace rx::ui
