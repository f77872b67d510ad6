// The window in front on KDE Plasma's Wayland session, where no program may ask the compositor
// itself: a small script loaded into the window manager (KWin's D-Bus scripting interface)
// reports each activated window's class and process over the session bus to an object of ours.
// Only calls from the bus name that owns KWin's service are believed.
#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QString>
#include <memory>

#include "platform/qt/FrontWindowWatcher.h"

namespace rx::platform {

inline constexpr const char* kFrontWindowObjectPath = "/org/rx07b/FrontWindow";
inline constexpr const char* kFrontWindowInterface = "org.rx07b.FrontWindow";
inline constexpr const char* kKWinService = "org.kde.KWin";

class KWinFrontWindow final : public FrontWindowWatcher, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.rx07b.FrontWindow")
  public:
    // Registers the receiving object on `bus`, writes the script into `scriptFolder` and has KWin
    // load and run it. Null when the object cannot be registered or KWin refuses the script.
    static std::unique_ptr<KWinFrontWindow> Start(QDBusConnection bus, const QString& scriptFolder);
    // Unloads the script and unregisters the object.
    ~KWinFrontWindow() override;

    // The script's text, calling back `service` (the program's own name on the bus).
    static QString ScriptText(const QString& service);

  public slots:
    // Called by the script for each activated window.
    Q_SCRIPTABLE void Activated(const QString& resourceClass, const QString& resourceName, int pid);

  private:
    explicit KWinFrontWindow(QDBusConnection bus);
    bool LoadScript(const QString& scriptFolder);

    QDBusConnection bus_;
    bool loaded_ = false;
};

}  // namespace rx::platform
