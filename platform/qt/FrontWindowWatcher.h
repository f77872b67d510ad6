// Tells which application's window is in front, as the desktop reports it: one way per desktop
// behind this interface. Each waits for the desktop's reports and does nothing between them. The
// program's own windows are not reported: their being in front changes nothing.
#pragma once

#include <QObject>
#include <memory>
#include <vector>

#include "platform/FrontApplication.h"

namespace rx::platform {

class FrontWindowWatcher : public QObject {
    Q_OBJECT
  public:
    // The running applications' windows, for picking one; empty where the desktop does not list
    // them.
    virtual std::vector<FrontApplication> OpenWindows() { return {}; }

  signals:
    // Another application's window came to the front.
    void FrontChanged(const rx::platform::FrontApplication& front);
};

// The way this desktop tells the window in front: X11's active-window property, or on KDE
// Plasma's Wayland session a script in its window manager. Null where the desktop offers no way
// (other Wayland compositors).
std::unique_ptr<FrontWindowWatcher> WatchFrontWindow();

}  // namespace rx::platform
