// A desktop notification through the session bus's notification server
// (org.freedesktop.Notifications), for what must be said while the program shows no window.
#pragma once

#include <QString>

namespace rx::platform {

// Asks the notification server to show `summary` and `body` from `appName`. 1 when a server
// took it, 0 when none is there or it refused.
int ShowDesktopNotification(const QString& appName, const QString& summary, const QString& body);

}  // namespace rx::platform
