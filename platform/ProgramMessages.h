// The program's private window messages with their tags, the timers other threads request, the
// notification-area icons and the tray menu's commands: numbers a second copy, the device threads,
// the tray icon and the main window must agree on. A message carries its tag in wParam; a handler
// ignores a message whose tag differs (the keyboard-gone and slider messages take any wParam).
#pragma once

#include <cstdint>

namespace rx {

// From a second copy of the program.
inline constexpr std::uint32_t kOpenMessage = 0x5350;
inline constexpr std::uint32_t kOpenTag = 0x4F50454E;  // 'OPEN'
inline constexpr std::uint32_t kKillMessage = 0x4D4B;
inline constexpr std::uint32_t kKillTag = 0x4C4C494B;  // 'KILL', spelt from the low byte up

// From device presence.
inline constexpr std::uint32_t kProfileMessage = 0x5452;
inline constexpr std::uint32_t kProfileTag = 0x50524F46;  // 'PROF'
inline constexpr std::uint32_t kKeyboardGoneMessage = 0x4753;
inline constexpr std::uint32_t kGBankMessage = 0x5045;
inline constexpr std::uint32_t kGBankTag = 0x004C4544;  // 'LED'

// The main window to itself, and the language change to every window.
inline constexpr std::uint32_t kInitMessage = 0x4D4E;
inline constexpr std::uint32_t kInitTag = 0x494E4954;  // 'INIT'
inline constexpr std::uint32_t kLanguageMessage = 0x5041;
inline constexpr std::uint32_t kLanguageTag = 0x4C414E47;  // 'LANG'
inline constexpr std::uint32_t kSliderMessage = 0x28D1;    // wParam: slider id, lParam: position

// A command for a window: wParam is the command, lParam 0.
inline constexpr std::uint32_t kCommandMessage = 0x0111;

// The main window's timers; device presence requests 1051 and 1053.
inline constexpr int kProgressTimer = 1050;
inline constexpr int kLightingChangedTimer = 1051;
inline constexpr int kPreviewTimer = 1052;
inline constexpr int kProfileChangedTimer = 1053;

// The program's icon resources.
inline constexpr int kIconNoKeyboard = 128;  // grey keyboard; also the window's icon
inline constexpr int kIconKeyboard = 141;    // orange keyboard
inline constexpr int kIconSpecialState = 142;

// The notification-area menu's commands.
inline constexpr int kTrayOpenCommand = 32771;
inline constexpr int kTrayAboutCommand = 32773;
inline constexpr int kTrayExitCommand = 32774;
// Start at login, on or off; shown checked while the per-user autostart entry is on.
inline constexpr int kTrayAutostartCommand = 32790;
// Opens the rules that switch profiles with the application in front; also in the main window's
// button menu.
inline constexpr int kTrayRulesCommand = 32791;

}  // namespace rx
