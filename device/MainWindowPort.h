// What device presence asks of the main window: private messages (sent, so the sender waits until
// they are handled, or posted), timer requests, the tray icon, hiding, the profile buttons, the
// G-bank display and the texts the user must see. The main window implements it; tests record the
// calls. Everything but SendMessage returns without waiting for the window.
#pragma once

#include <cstdint>

#include "platform/ProgramMessages.h"

namespace rx::device {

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
