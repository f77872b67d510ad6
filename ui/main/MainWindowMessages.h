// The main window's private messages, timers and menu commands. Messages carry their tag in
// wParam; a handler ignores a message whose tag differs, except the keyboard-gone message and the
// slider message, which take any wParam.
#pragma once

#include <cstdint>

#include "app/AppMessages.h"
#include "device/MainWindowPort.h"
#include "skin/LanguageTables.h"

namespace rx::ui {

inline constexpr std::uint32_t kInitMessage = 0x4D4E;
inline constexpr std::uint64_t kInitTag = 0x494E4954;    // 'INIT'
inline constexpr std::uint32_t kSliderMessage = 0x28D1;  // wParam: slider id, lParam: position

// Requests of the device threads that only the window's own thread may carry out. Numbers below
// the program's fixed private messages; the tag says which request.
inline constexpr std::uint32_t kPortMessage = 0x0401;
inline constexpr std::uint64_t kPortStartTimer = 1;  // lParam: id << 32 | period
inline constexpr std::uint64_t kPortHide = 2;
inline constexpr std::uint64_t kPortTrayIcon = 3;        // lParam: icon
inline constexpr std::uint64_t kPortProfileButtons = 4;  // lParam: profile
inline constexpr std::uint64_t kPortGBank = 5;           // lParam: bank
inline constexpr std::uint64_t kPortDefaultMatrixPrompt = 6;

// Timers.
inline constexpr int kProgressTimer = 1050;
inline constexpr int kLightingChangedTimer = device::kLightingChangedTimer;  // 1051
inline constexpr int kPreviewTimer = 1052;
inline constexpr int kProfileChangedTimer = device::kProfileChangedTimer;  // 1053
inline constexpr int kPreviewFirstPeriodMs = 100;
inline constexpr int kPreviewPeriodMs = 50;

// Commands of the tray menu, the button menu and the profile menu.
inline constexpr int kCommandOpen = 32771;
inline constexpr int kCommandAbout = 32773;
inline constexpr int kCommandExit = 32774;
inline constexpr int kCommandMenuExit = 32779;
inline constexpr int kCommandReloadLighting = 32784;
inline constexpr int kCommandFirstProfile = 9000;  // the default profile
inline constexpr int kCommandLastProfile = 9200;
inline constexpr int kSystemCommandAbout = 16;

// The tray icon: its callback message and id, the menu and the icons.
inline constexpr int kTrayCallbackMessage = 1725;
inline constexpr int kTrayMenuId = 140;

}  // namespace rx::ui
