/*
 * Chooses the source of front-window reports from the session's environment variables: X11 when
 * nothing points to Wayland, KWin when a Wayland session names KDE, and null otherwise. When
 * KWin's way fails to start, its null goes to the caller and no other way is tried.
 */
#include "platform/qt/FrontWindowWatcher.h"

#include <QDBusConnection>
#include <QString>
#include <cstdlib>

#include "platform/RuntimeFolder.h"
#include "platform/qt/KWinFrontWindow.h"
#include "platform/qt/X11FrontWindow.h"

namespace rx::platform {

namespace {

QString Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? QString::fromLocal8Bit(value) : QString();
}

}  // namespace

std::unique_ptr<FrontWindowWatcher> WatchFrontWindow() {
    // On Wayland, DISPLAY may name XWayland, which knows only the X programs' windows.
    const bool wayland = !Environment("WAYLAND_DISPLAY").isEmpty() ||
                         Environment("XDG_SESSION_TYPE") == QStringLiteral("wayland");
    if (!wayland) {
        return Environment("DISPLAY").isEmpty() ? nullptr : X11FrontWindow::Open();
    }
    // The variable is a colon-separated list matched entry by entry, so "ubuntu:KDE" counts while
    // "KDE-test" does not.
    if (!Environment("XDG_CURRENT_DESKTOP").split(u':').contains(QStringLiteral("KDE"))) {
        return nullptr;
    }
    const std::filesystem::path folder = PerUserRuntimeFolder();
    if (folder.empty()) {
        return nullptr;
    }
    return KWinFrontWindow::Start(QDBusConnection::sessionBus(),
                                  QString::fromStdString(folder.string()));
}

}  // namespace rx::platform
