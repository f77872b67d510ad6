// The desktop's side of the session bus for the desktop tests, run until it is killed:
//   bus-stand-in host            a panel that shows tray items: registers as a StatusNotifierHost
//                                with the watcher
//   bus-stand-in notifications   a notification server: prints "notify <summary>|<body>" for each
//                                notification it is asked to show
// Prints "ready" once it serves; exit code 1 when it cannot.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QStringList>
#include <QVariantMap>
#include <cstdio>

namespace {

class NotificationServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
  public slots:
    uint Notify(const QString&, uint, const QString&, const QString& summary, const QString& body,
                const QStringList&, const QVariantMap&, int) {
        std::printf("notify %s|%s\n", qPrintable(summary), qPrintable(body));
        std::fflush(stdout);
        return ++count_;
    }
    QStringList GetCapabilities() { return {QStringLiteral("body")}; }
    QString GetServerInformation(QString& vendor, QString& version, QString& specVersion) {
        vendor = version = QStringLiteral("test");
        specVersion = QStringLiteral("1.2");
        return QStringLiteral("bus-stand-in");
    }

  private:
    uint count_ = 0;
};

bool ServeNotifications(QDBusConnection& bus, NotificationServer& server) {
    return bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &server,
                              QDBusConnection::ExportAllSlots) &&
           bus.registerService(QStringLiteral("org.freedesktop.Notifications"));
}

bool RegisterHost(QDBusConnection& bus) {
    const QString name =
        QStringLiteral("org.kde.StatusNotifierHost-%1").arg(QCoreApplication::applicationPid());
    if (!bus.registerService(name)) {
        return false;
    }
    QDBusInterface watcher(QStringLiteral("org.kde.StatusNotifierWatcher"),
                           QStringLiteral("/StatusNotifierWatcher"),
                           QStringLiteral("org.kde.StatusNotifierWatcher"), bus);
    const QDBusMessage reply = watcher.call(QStringLiteral("RegisterStatusNotifierHost"), name);
    return reply.type() == QDBusMessage::ReplyMessage;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QDBusConnection bus = QDBusConnection::sessionBus();
    NotificationServer server;
    const QString role = args.value(1);
    const bool serving = role == QLatin1String("host")            ? RegisterHost(bus)
                         : role == QLatin1String("notifications") ? ServeNotifications(bus, server)
                                                                  : false;
    if (!serving) {
        std::fprintf(stderr, "bus-stand-in: cannot serve as \"%s\"\n", qPrintable(role));
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}

#include "BusStandIn.moc"
