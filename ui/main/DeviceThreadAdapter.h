// What device presence asks of the main window, carried to the window's own thread: each request
// becomes a port message (kPortMessage, the request in wParam, its value in lParam) that the window
// handles, at once when the caller is already on the window's thread and the controls exist,
// posted otherwise; the private messages are sent or posted as they are. After Close nothing more
// reaches the window.
#pragma once

#include <QObject>
#include <atomic>
#include <cstdint>
#include <functional>

#include "device/MainWindowPort.h"

namespace rx::ui {

// Requests of the device threads that only the window's own thread may carry out. A number below
// the program's fixed private messages; wParam says which request.
inline constexpr std::uint32_t kPortMessage = 0x0401;
inline constexpr std::uint64_t kPortStartTimer = 1;  // lParam: id << 32 | period
inline constexpr std::uint64_t kPortHide = 2;
inline constexpr std::uint64_t kPortTrayIcon = 3;        // lParam: icon
inline constexpr std::uint64_t kPortProfileButtons = 4;  // lParam: profile
inline constexpr std::uint64_t kPortGBank = 5;           // lParam: bank
inline constexpr std::uint64_t kPortDefaultMatrixPrompt = 6;

class DeviceThreadAdapter final : public device::MainWindowPort {
  public:
    // `controlsExist` tells whether the window can handle a request at once.
    DeviceThreadAdapter(QObject& window, std::function<bool()> controlsExist);

    // The window is closing: later calls do nothing.
    void Close() { closed_ = true; }

    void SendMessage(std::uint32_t message, std::uint32_t wParam, std::uint32_t lParam) override;
    void PostMessage(std::uint32_t message, std::uint32_t wParam, std::uint32_t lParam) override;
    void StartTimer(int id, int periodMs) override;
    void Hide() override;
    void SetTrayIcon(int icon) override;
    void ShowProfileButtons(int profile) override;
    void ShowGBank(int bank) override;
    void DefaultMatrixUnreadable() override;

  private:
    void Request(std::uint64_t request, std::int64_t value);

    QObject& window_;
    std::function<bool()> controlsExist_;
    std::atomic<bool> closed_{false};
};

}  // namespace rx::ui
