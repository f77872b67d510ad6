#include "platform/qt/DesktopNotification.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QStringList>
#include <QVariantMap>

namespace rx::platform {

namespace {

// A server that is started on demand answers well within this; one that hangs must not hold the
// program's start-up.
constexpr int kNotifyTimeoutMs = 5000;
// The server decides how long the notification stays.
constexpr int kServerDefaultExpiry = -1;

}  // namespace

int ShowDesktopNotification(const QString& appName, const QString& summary, const QString& body) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return 0;
    }
    QDBusMessage notify = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"),
        QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    notify << appName << 0u << QString() << summary << body << QStringList() << QVariantMap()
           << kServerDefaultExpiry;
    const QDBusMessage reply = bus.call(notify, QDBus::Block, kNotifyTimeoutMs);
    return reply.type() == QDBusMessage::ReplyMessage ? 1 : 0;
}

}  // namespace rx::platform
