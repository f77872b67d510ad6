/*
 * Asks a bus whether the notification area has a host, and tells when that answer may have
 * changed. The query is one blocking property read in which every failure counts as no host. The
 * watch sends two events into one slot, the watcher's name being taken and the watcher's own host
 * signal; the callback gets no state with them, so it has to run the query again.
 */
#include "platform/qt/StatusNotifierHost.h"

#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QVariant>

namespace rx::platform {

namespace {

// A watcher answers at once; one that hangs must not hold the program for long.
constexpr int kWatcherTimeoutMs = 2000;

QString WatcherService() {
    return QString::fromLatin1(kStatusNotifierWatcherService);
}

}  // namespace

bool StatusNotifierHostPresent(const QDBusConnection& bus) {
    if (!bus.isConnected()) {
        return false;
    }
    QDBusMessage get = QDBusMessage::createMethodCall(
        WatcherService(), QString::fromLatin1(kStatusNotifierWatcherPath),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << QString::fromLatin1(kStatusNotifierWatcherInterface)
        << QStringLiteral("IsStatusNotifierHostRegistered");
    const QDBusMessage reply = bus.call(get, QDBus::Block, kWatcherTimeoutMs);
    // A timeout also comes back as an error message, so the type check covers it; constFirst needs
    // a list that is not empty.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        return false;
    }
    // Get wraps the property in a D-Bus variant, hence the second unwrapping. A value of another
    // kind ends as an invalid variant, which reads as false.
    return reply.arguments().constFirst().value<QDBusVariant>().variant().toBool();
}

StatusNotifierHostWatch::StatusNotifierHostWatch(QDBusConnection bus, std::function<void()> changed,
                                                 QObject* parent)
    : QObject(parent), bus_(std::move(bus)), changed_(std::move(changed)) {
    // Registration alone is watched, so a watcher that leaves the bus does not trigger the
    // callback.
    auto* services = new QDBusServiceWatcher(WatcherService(), bus_,
                                             QDBusServiceWatcher::WatchForRegistration, this);
    connect(services, &QDBusServiceWatcher::serviceRegistered, this,
            &StatusNotifierHostWatch::OnAppeared);
    // Matched by the well-known name: heard from whichever process owns it now or later.
    bus_.connect(WatcherService(), QString::fromLatin1(kStatusNotifierWatcherPath),
                 QString::fromLatin1(kStatusNotifierWatcherInterface),
                 QStringLiteral("StatusNotifierHostRegistered"), this, SLOT(OnAppeared()));
}

StatusNotifierHostWatch::~StatusNotifierHostWatch() {
    // The subscription is found by comparing these arguments, so they must stay equal to those of
    // the connect call.
    bus_.disconnect(WatcherService(), QString::fromLatin1(kStatusNotifierWatcherPath),
                    QString::fromLatin1(kStatusNotifierWatcherInterface),
                    QStringLiteral("StatusNotifierHostRegistered"), this, SLOT(OnAppeared()));
}

void StatusNotifierHostWatch::OnAppeared() {
    // Calling an empty std::function would throw.
    if (changed_) {
        changed_();
    }
}

}  // namespace rx::platform
