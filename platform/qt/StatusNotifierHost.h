// The desktop's notification area as a session-bus service: a StatusNotifierWatcher that items
// register with, and the hosts (panels) that show them, registered with the watcher in turn.
#pragma once

#include <QDBusConnection>
#include <QObject>
#include <functional>

namespace rx::platform {

inline constexpr char kStatusNotifierWatcherService[] = "org.kde.StatusNotifierWatcher";
inline constexpr char kStatusNotifierWatcherPath[] = "/StatusNotifierWatcher";
inline constexpr char kStatusNotifierWatcherInterface[] = "org.kde.StatusNotifierWatcher";

// Whether `bus` has a watcher with at least one host registered: only then is an item shown.
bool StatusNotifierHostPresent(const QDBusConnection& bus);

// Calls `changed` when a watcher appears on `bus` or a host registers with it: no timer, the bus
// tells. Whether a host is there now is for StatusNotifierHostPresent to say.
class StatusNotifierHostWatch : public QObject {
    Q_OBJECT
  public:
    StatusNotifierHostWatch(QDBusConnection bus, std::function<void()> changed,
                            QObject* parent = nullptr);
    ~StatusNotifierHostWatch() override;

  private slots:
    void OnAppeared();

  private:
    QDBusConnection bus_;
    std::function<void()> changed_;
};

}  // namespace rx::platform
