// The window in front on X11: the window manager keeps it in the root window's _NET_ACTIVE_WINDOW
// property. An own connection to the display is told of the property's changes and read when
// its socket has data; the window's WM_CLASS and _NET_WM_PID name the application.
#pragma once

#include <QSocketNotifier>
#include <memory>
#include <string>

#include "platform/qt/FrontWindowWatcher.h"

struct xcb_connection_t;

namespace rx::platform {

class X11FrontWindow final : public FrontWindowWatcher {
    Q_OBJECT
  public:
    // Connects to `display` (DISPLAY when empty); null when no X server answers.
    static std::unique_ptr<X11FrontWindow> Open(const std::string& display = {});
    ~X11FrontWindow() override;

    // The windows of _NET_CLIENT_LIST, one per application, the program's own left out.
    std::vector<FrontApplication> OpenWindows() override;

  private:
    X11FrontWindow(xcb_connection_t* connection, std::uint32_t root);
    void OnReadable();
    void ReadActiveWindow();
    // The window's application; false for the program's own windows and windows already gone.
    bool Describe(std::uint32_t window, FrontApplication& application);
    std::uint32_t Atom(const char* name);

    xcb_connection_t* connection_;
    std::uint32_t root_;
    std::uint32_t activeAtom_;
    std::uint32_t clientListAtom_;
    std::uint32_t pidAtom_;
    std::uint32_t lastWindow_ = 0;
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace rx::platform
