// What device presence asks of the main window: private messages (sent, so the sender waits until
// they are handled, or posted), timer requests, the tray icon, hiding, the profile buttons, the
// G-bank display and the texts the user must see. The main window implements it; tests record the
// calls. Everything but SendMessage returns without waiting for the window.
#pragma once

#include <cstdint>

namespace rx::device {

// Private messages and their tags.
inline constexpr std::uint32_t kProfileMessage = 0x5452;
inline constexpr std::uint32_t kProfileTag = 0x50524F46;  // 'PROF'
inline constexpr std::uint32_t kKeyboardGoneMessage = 0x4753;
inline constexpr std::uint32_t kGBankMessage = 0x5045;
inline constexpr std::uint32_t kGBankTag = 0x004C4544;  // 'LED'
inline constexpr std::uint32_t kOpenMessage = 0x5350;
inline constexpr std::uint32_t kOpenTag = 0x4F50454E;  // 'OPEN'

// Timers the keyboard's events request.
inline constexpr int kLightingChangedTimer = 1051;
inline constexpr int kProfileChangedTimer = 1053;

// Tray icons of the keyboard state.
inline constexpr int kIconNoKeyboard = 128;
inline constexpr int kIconKeyboard = 141;
inline constexpr int kIconSpecialState = 142;

class MainWindowPort {
  public:
    virtual ~MainWindowPort() = default;
    // Delivered to the window's thread; SendMessage waits until it is handled.
    virtual void SendMessage(std::uint32_t message, std::uint32_t wParam, std::uint32_t lParam) = 0;
    virtual void PostMessage(std::uint32_t message, std::uint32_t wParam, std::uint32_t lParam) = 0;
    // Starts (or restarts) a timer of the window.
    virtual void StartTimer(int id, int periodMs) = 0;
    virtual void Hide() = 0;
    virtual void SetTrayIcon(int icon) = 0;
    // Shows profile `profile` (0..2) pressed on the profile buttons and makes it the window's
    // current profile index.
    virtual void ShowProfileButtons(int profile) = 0;
    // Draws the bank button and the G-button captions for the first (0) or second (1) bank.
    virtual void ShowGBank(int bank) = 0;
    // The keyboard's default key matrix could not be read on arrival: the window tells the user.
    virtual void DefaultMatrixUnreadable() = 0;
};

}  // namespace rx::device
