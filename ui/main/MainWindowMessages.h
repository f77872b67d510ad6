// The main window's own message numbers and commands besides the program-wide ones
// (platform/ProgramMessages.h).
#pragma once

#include <cstdint>

#include "platform/ProgramMessages.h"

namespace rx::ui {

// The preview timer's periods.
inline constexpr int kPreviewFirstPeriodMs = 100;
inline constexpr int kPreviewPeriodMs = 50;

// Commands of the button menu and the profile menu.
inline constexpr int kCommandMenuExit = 32779;
inline constexpr int kCommandReloadLighting = 32784;
inline constexpr int kCommandFirstProfile = 9000;  // the default profile
inline constexpr int kCommandLastProfile = 9200;
inline constexpr int kSystemCommandAbout = 16;

// The tray icon: its callback message and id.
inline constexpr int kTrayCallbackMessage = 1725;
inline constexpr int kTrayMenuId = 140;

}  // namespace rx::ui
