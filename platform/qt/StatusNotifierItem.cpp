/*
 * Serves one notification-area item on the session bus: icon, tip and menu are read from it, and
 * clicks arrive as method calls that end in one callback. Show exports the objects, takes the
 * item's bus name and then announces that name to the watcher; Hide gives up just the name, so a
 * later Show reuses the exported objects. The flag shown_ decides whether a retry or a watcher
 * restart may announce the item again.
 */
#include "platform/qt/StatusNotifierItem.h"

#include <QCoreApplication>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QTimer>
#include <QtEndian>
#include <algorithm>

#include "platform/qt/StatusNotifierHost.h"

namespace rx::platform {

namespace {

constexpr char kItemPath[] = "/StatusNotifierItem";
constexpr char kMenuPath[] = "/MenuBar";
// How often, and how far apart, a registration the watcher could not take yet is tried.
constexpr int kRegisterTries = 10;
// Ten tries have at most nine waits between them, so a series lasts about 2.7 seconds plus the
// time of the calls.
constexpr int kRegisterRetryMs = 300;
// Sizes tried for an icon that does not list its own (one drawn on demand).
constexpr int kFallbackSizes[] = {16, 22, 24, 32, 48, 64};

// The well-known name of the n-th item of this process, as watchers expect item names.
QString ItemService() {
    // Counted over the whole process, so items do not share a name: in process 1234 the first ends
    // in -1234-1, the second in -1234-2.
    static int items = 0;
    return QStringLiteral("org.kde.StatusNotifierItem-%1-%2")
        .arg(QCoreApplication::applicationPid())
        .arg(++items);
}

StatusNotifierPixmap PixmapOf(const QImage& picture) {
    // After the conversion each pixel is one 32-bit QRgb value, which the cast of the scan lines
    // below relies on.
    const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
    StatusNotifierPixmap pixmap;
    pixmap.width = argb.width();
    pixmap.height = argb.height();
    // Four bytes a pixel: a 22 by 22 picture takes 1936. The cast comes first so that the product
    // is not computed in int.
    pixmap.pixels.resize(static_cast<qsizetype>(argb.width()) * argb.height() * 4);
    char* out = pixmap.pixels.data();
    for (int y = 0; y < argb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            // Alpha goes first whatever the machine's byte order: 0xFF102030 becomes the bytes FF
            // 10 20 30.
            qToBigEndian<quint32>(line[x], out);
            out += 4;
        }
    }
    return pixmap;
}

}  // namespace

// The field order is the layout on the bus, and Qt derives the type's signature from it; the
// reading operator has to take the fields in the same order.
QDBusArgument& operator<<(QDBusArgument& argument, const StatusNotifierPixmap& pixmap) {
    argument.beginStructure();
    argument << pixmap.width << pixmap.height << pixmap.pixels;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, StatusNotifierPixmap& pixmap) {
    argument.beginStructure();
    argument >> pixmap.width >> pixmap.height >> pixmap.pixels;
    argument.endStructure();
    return argument;
}

QDBusArgument& operator<<(QDBusArgument& argument, const StatusNotifierToolTip& tip) {
    argument.beginStructure();
    argument << tip.iconName << tip.pixmaps << tip.title << tip.text;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, StatusNotifierToolTip& tip) {
    argument.beginStructure();
    argument >> tip.iconName >> tip.pixmaps >> tip.title >> tip.text;
    argument.endStructure();
    return argument;
}

// Gives the pictures from narrowest to widest, leaving out sizes above `largest` in either
// direction. An icon that lists no sizes, with a limit of 32, is tried at 16, 22, 24 and 32. A
// null icon gives an empty list.
StatusNotifierPixmapList StatusNotifierPixmaps(const QIcon& icon, int largest) {
    QList<QSize> sizes = icon.availableSizes();
    if (sizes.isEmpty() && !icon.isNull()) {
        for (const int size : kFallbackSizes) {
            sizes.append(QSize(size, size));
        }
    }
    std::sort(sizes.begin(), sizes.end(),
              [](const QSize& a, const QSize& b) { return a.width() < b.width(); });
    StatusNotifierPixmapList pixmaps;
    for (const QSize& size : sizes) {
        if (size.width() > largest || size.height() > largest) {
            continue;
        }
        // The icon may return a picture of another size than asked, so PixmapOf takes the
        // dimensions from the picture itself.
        const QImage picture = icon.pixmap(size).toImage();
        if (!picture.isNull()) {
            pixmaps.append(PixmapOf(picture));
        }
    }
    return pixmaps;
}

StatusNotifierItem::StatusNotifierItem(int largestPicture, QObject* parent)
    : QObject(parent),
      bus_(QDBusConnection::sessionBus()),
      service_(ItemService()),
      largestPicture_(largestPicture),
      watcherRestarts_(new QDBusServiceWatcher(QString::fromLatin1(kStatusNotifierWatcherService),
                                               bus_, QDBusServiceWatcher::WatchForRegistration,
                                               this)) {
    // Qt can marshal these types only once they are registered, so this has to happen before Show
    // exports the object whose properties use them.
    qDBusRegisterMetaType<StatusNotifierPixmap>();
    qDBusRegisterMetaType<StatusNotifierPixmapList>();
    qDBusRegisterMetaType<StatusNotifierToolTip>();
    // A restarted watcher knows no items: a shown item tells it again.
    connect(watcherRestarts_, &QDBusServiceWatcher::serviceRegistered, this, [this] {
        if (shown_) {
            // A new watcher gets the full number of tries, even if a series for the old one was
            // under way.
            registerTries_ = 0;
            RegisterWithWatcher();
        }
    });
}

StatusNotifierItem::~StatusNotifierItem() {
    // The name goes before the objects, so the item is withdrawn while its objects can still be
    // read.
    Hide();
    if (objectsRegistered_) {
        bus_.unregisterObject(QString::fromLatin1(kMenuPath));
        bus_.unregisterObject(QString::fromLatin1(kItemPath));
    }
}

// Returns 1 once the name is taken, even when no watcher runs: the announcement is answered later
// and its outcome is not reported. Calling it on a shown item changes nothing.
int StatusNotifierItem::Show() {
    if (shown_) {
        return 1;
    }
    if (!bus_.isConnected()) {
        return 0;
    }
    // The objects come before the name, so whoever sees the name finds them already served.
    if (!objectsRegistered_) {
        if (!bus_.registerObject(QString::fromLatin1(kItemPath), this,
                                 QDBusConnection::ExportAllSlots |
                                     QDBusConnection::ExportAllSignals |
                                     QDBusConnection::ExportAllProperties)) {
            return 0;
        }
        if (menu_.Register(bus_, QString::fromLatin1(kMenuPath)) != 1) {
            // Undone so that the flag keeps its meaning, both objects exported or neither, and the
            // next Show can start over.
            bus_.unregisterObject(QString::fromLatin1(kItemPath));
            return 0;
        }
        objectsRegistered_ = true;
    }
    // If this fails the objects stay exported, and the next Show comes straight to this step.
    if (!bus_.registerService(service_)) {
        return 0;
    }
    shown_ = true;
    RegisterWithWatcher();
    return 1;
}

void StatusNotifierItem::Hide() {
    if (!shown_) {
        return;
    }
    // A reply or retry timer still under way sees the cleared flag and does not announce the item
    // again.
    shown_ = false;
    // The watcher drops an item whose name has gone.
    bus_.unregisterService(service_);
}

void StatusNotifierItem::RegisterWithWatcher() {
    QDBusMessage call =
        QDBusMessage::createMethodCall(QString::fromLatin1(kStatusNotifierWatcherService),
                                       QString::fromLatin1(kStatusNotifierWatcherPath),
                                       QString::fromLatin1(kStatusNotifierWatcherInterface),
                                       QStringLiteral("RegisterStatusNotifierItem"));
    call << service_;
    // Not waited for: the watcher may read the item's properties before it answers.
    auto* reply = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    connect(reply, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* done) {
        // Deleted later because this runs inside the watcher object's own signal.
        done->deleteLater();
        // A watcher that has only just taken its name may not serve its object yet.
        const bool watcherStarting =
            done->isError() && done->error().type() != QDBusError::ServiceUnknown;
        // ServiceUnknown means that nobody owns the watcher's name; retrying is left to
        // watcherRestarts_, which reports when one appears. Other errors are retried up to the
        // tenth failure. Each way out of a series resets the count for the next one.
        if (!watcherStarting || !shown_ || ++registerTries_ >= kRegisterTries) {
            registerTries_ = 0;
            return;
        }
        QTimer::singleShot(kRegisterRetryMs, this, [this] {
            // Hide may have been called during the wait.
            if (shown_) {
                RegisterWithWatcher();
            }
        });
    });
}

void StatusNotifierItem::SetIcon(const QIcon& icon) {
    // Stored before the signal, since hosts react to NewIcon by reading the icon again. Icons are
    // not compared as tips are, so each call renders and signals.
    pixmaps_ = StatusNotifierPixmaps(icon, largestPicture_);
    emit NewIcon();
}

void StatusNotifierItem::SetToolTip(const QString& tip) {
    // An unchanged tip causes no bus traffic, so callers may set it as often as they like.
    if (tip == tip_) {
        return;
    }
    tip_ = tip;
    emit NewToolTip();
}

void StatusNotifierItem::SetMenu(QMenu* menu) {
    // The object path that Menu returns stays the same whichever menu is set.
    menu_.SetMenu(menu);
}

QString StatusNotifierItem::Category() const {
    return QStringLiteral("Hardware");
}

QString StatusNotifierItem::Id() const {
    const QString desktopName = QGuiApplication::desktopFileName();
    return desktopName.isEmpty() ? QCoreApplication::applicationName() : desktopName;
}

QString StatusNotifierItem::Title() const {
    return QCoreApplication::applicationName();
}

QString StatusNotifierItem::Status() const {
    return QStringLiteral("Active");
}

int StatusNotifierItem::WindowId() const {
    return 0;
}

QString StatusNotifierItem::IconName() const {
    return {};
}

StatusNotifierToolTip StatusNotifierItem::ToolTip() const {
    // The first line is the tip's title, further lines its text.
    const qsizetype lineEnd = tip_.indexOf(u'\n');
    StatusNotifierToolTip tip;
    // Without a line break lineEnd is -1, and left(-1) returns the whole tip. "A\nB\nC" gives the
    // title "A" and the text "B\nC".
    tip.title = tip_.left(lineEnd);
    tip.text = lineEnd < 0 ? QString() : tip_.mid(lineEnd + 1);
    return tip;
}

bool StatusNotifierItem::ItemIsMenu() const {
    // Tells hosts that a plain click should call Activate rather than open the menu.
    return false;
}

QDBusObjectPath StatusNotifierItem::Menu() const {
    return QDBusObjectPath(QString::fromLatin1(kMenuPath));
}

// Runs the callback within the host's method call, so a slow handler delays the reply to the host.
// Without a callback the click is dropped.
void StatusNotifierItem::Report(Click click) const {
    if (clicked_) {
        clicked_(click);
    }
}

void StatusNotifierItem::Activate(int /*x*/, int /*y*/) {
    Report(Click::kActivate);
}

void StatusNotifierItem::SecondaryActivate(int /*x*/, int /*y*/) {
    Report(Click::kSecondaryActivate);
}

void StatusNotifierItem::ContextMenu(int /*x*/, int /*y*/) {
    Report(Click::kContextMenu);
}

// Kept as an empty method so that a host's call gets a normal reply instead of an unknown-method
// error.
void StatusNotifierItem::Scroll(int /*delta*/, const QString& /*orientation*/) {}

}  // namespace rx::platform
