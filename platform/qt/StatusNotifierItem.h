// The program's icon as an item of a notification area on the session bus
// (org.kde.StatusNotifierItem): registered with the desktop's StatusNotifierWatcher, it carries
// the picture, title and tooltip, reports clicks, and serves its menu over dbusmenu for the
// desktop to draw. Registered again whenever the watcher restarts; hidden, it gives up its name,
// which takes it out of the notification area.
#pragma once

#include <QByteArray>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QIcon>
#include <QList>
#include <QMenu>
#include <QObject>
#include <QString>
#include <functional>

#include "platform/qt/DBusMenuExporter.h"

class QDBusServiceWatcher;

namespace rx::platform {

// (iiay): a picture of `width` x `height` pixels, each ARGB32 in network byte order.
struct StatusNotifierPixmap {
    int width = 0;
    int height = 0;
    QByteArray pixels;
};
using StatusNotifierPixmapList = QList<StatusNotifierPixmap>;
// (sa(iiay)ss): the tooltip's icon name, pictures, title and text.
struct StatusNotifierToolTip {
    QString iconName;
    StatusNotifierPixmapList pixmaps;
    QString title;
    QString text;
};

QDBusArgument& operator<<(QDBusArgument& argument, const StatusNotifierPixmap& pixmap);
const QDBusArgument& operator>>(const QDBusArgument& argument, StatusNotifierPixmap& pixmap);
QDBusArgument& operator<<(QDBusArgument& argument, const StatusNotifierToolTip& tip);
const QDBusArgument& operator>>(const QDBusArgument& argument, StatusNotifierToolTip& tip);

// `icon` in each size it holds up to `largest` pixels, as the item sends its pictures.
StatusNotifierPixmapList StatusNotifierPixmaps(const QIcon& icon, int largest);

class StatusNotifierItem : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierItem")
    Q_PROPERTY(QString Category READ Category)
    Q_PROPERTY(QString Id READ Id)
    Q_PROPERTY(QString Title READ Title)
    Q_PROPERTY(QString Status READ Status)
    Q_PROPERTY(int WindowId READ WindowId)
    Q_PROPERTY(QString IconName READ IconName)
    Q_PROPERTY(rx::platform::StatusNotifierPixmapList IconPixmap READ IconPixmap)
    Q_PROPERTY(rx::platform::StatusNotifierToolTip ToolTip READ ToolTip)
    Q_PROPERTY(bool ItemIsMenu READ ItemIsMenu)
    Q_PROPERTY(QDBusObjectPath Menu READ Menu)

  public:
    // What the desktop reports of the user's clicks on the item.
    enum class Click { kActivate, kSecondaryActivate, kContextMenu };

    // Pictures are sent in sizes up to `largestPicture` pixels.
    explicit StatusNotifierItem(int largestPicture, QObject* parent = nullptr);
    ~StatusNotifierItem() override;

    // Registers the item with the watcher: 1 when it is on the bus for the watcher to take,
    // 0 when the bus is not there or the item's names are taken.
    int Show();
    // Takes the item out of the notification area.
    void Hide();
    void SetIcon(const QIcon& icon);
    void SetToolTip(const QString& tip);
    // Serves `menu` (null: none) as the item's menu; the menu stays the caller's.
    void SetMenu(QMenu* menu);
    void SetClickHandler(std::function<void(Click)> handler) { clicked_ = std::move(handler); }

    QString Category() const;
    QString Id() const;
    QString Title() const;
    QString Status() const;
    int WindowId() const;
    QString IconName() const;
    StatusNotifierPixmapList IconPixmap() const { return pixmaps_; }
    StatusNotifierToolTip ToolTip() const;
    bool ItemIsMenu() const;
    QDBusObjectPath Menu() const;

  public slots:
    void Activate(int x, int y);
    void SecondaryActivate(int x, int y);
    void ContextMenu(int x, int y);
    void Scroll(int delta, const QString& orientation);

  signals:
    void NewIcon();
    void NewToolTip();
    void NewTitle();
    void NewStatus(const QString& status);

  private:
    void RegisterWithWatcher();
    void Report(Click click) const;

    QDBusConnection bus_;
    // The well-known name the item is registered under; unique to this process and item.
    QString service_;
    int largestPicture_;
    bool objectsRegistered_ = false;
    bool shown_ = false;
    // Registrations tried in a row while the watcher could not take them yet.
    int registerTries_ = 0;
    StatusNotifierPixmapList pixmaps_;
    QString tip_;
    DBusMenuExporter menu_;
    QDBusServiceWatcher* watcherRestarts_;
    std::function<void(Click)> clicked_;
};

}  // namespace rx::platform

Q_DECLARE_METATYPE(rx::platform::StatusNotifierPixmap)
Q_DECLARE_METATYPE(rx::platform::StatusNotifierToolTip)
