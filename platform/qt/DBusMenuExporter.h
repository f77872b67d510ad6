// A QMenu served on the session bus as com.canonical.dbusmenu, for desktops whose notification
// area draws an item's menu itself. Each action keeps one id for as long as it is in the menu;
// the desktop reads the items with GetLayout, reports clicks with Event and asks AboutToShow just
// before it opens the menu, which the menu sees as its own aboutToShow.
//
// The logic (Layout, Click, PrepareToShow) works without a bus; the D-Bus methods answer an
// unknown id with an error reply.
#pragma once

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusVariant>
#include <QHash>
#include <QList>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace rx::platform {

// An item with its properties and, nested, its children: (ia{sv}av), each child in a variant.
struct DBusMenuLayoutItem {
    int id = 0;
    QVariantMap properties;
    QList<DBusMenuLayoutItem> children;
};
// (ia{sv}): an item's properties without its children.
struct DBusMenuItemProperties {
    int id = 0;
    QVariantMap properties;
};
using DBusMenuItemPropertiesList = QList<DBusMenuItemProperties>;
// (isvu): one event of EventGroup.
struct DBusMenuEvent {
    int id = 0;
    QString eventId;
    QDBusVariant data;
    uint timestamp = 0;
};
using DBusMenuEventList = QList<DBusMenuEvent>;

QDBusArgument& operator<<(QDBusArgument& argument, const DBusMenuLayoutItem& item);
const QDBusArgument& operator>>(const QDBusArgument& argument, DBusMenuLayoutItem& item);
QDBusArgument& operator<<(QDBusArgument& argument, const DBusMenuItemProperties& item);
const QDBusArgument& operator>>(const QDBusArgument& argument, DBusMenuItemProperties& item);
QDBusArgument& operator<<(QDBusArgument& argument, const DBusMenuEvent& event);
const QDBusArgument& operator>>(const QDBusArgument& argument, DBusMenuEvent& event);

// An action's text as a dbusmenu label: there '_' marks the access key, so Qt's "&x" becomes
// "_x", "&&" a plain '&', and a plain '_' is written twice.
QString DBusMenuLabel(const QString& text);

class DBusMenuExporter : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.canonical.dbusmenu")
    Q_PROPERTY(uint Version READ Version)
    Q_PROPERTY(QString TextDirection READ TextDirection)
    Q_PROPERTY(QString Status READ Status)
    Q_PROPERTY(QStringList IconThemePath READ IconThemePath)

  public:
    // The id of the menu itself, the root of the layout.
    static constexpr int kRootId = 0;

    explicit DBusMenuExporter(QObject* parent = nullptr);

    // Serves `menu` (null: an empty menu); the menu stays the caller's.
    void SetMenu(QMenu* menu);
    // Serves the menu at `path` on `bus`: 1, or 0 when the path is taken.
    int Register(QDBusConnection bus, const QString& path);

    // The layout below item `parentId`, `depth` levels deep (-1: all), with only the properties
    // named (none named: all). 1, or 0 for an unknown id with `layout` unchanged.
    int Layout(int parentId, int depth, const QStringList& names, DBusMenuLayoutItem& layout);
    // The properties of item `id`; 1, or 0 for an unknown id.
    int Properties(int id, const QStringList& names, QVariantMap& properties);
    // An event on item `id`: "clicked" triggers an enabled item once control is back in the
    // event loop. 1, or 0 for an unknown id.
    int Click(int id, const QString& eventId);
    // The desktop opens item `id`'s menu: the menu's aboutToShow is emitted; `changed` tells
    // whether the layout changed since. 1, or 0 for an unknown id.
    int PrepareToShow(int id, bool& changed);
    // Grows with every change of the menu's items.
    uint Revision() const { return revision_; }

    uint Version() const;
    QString TextDirection() const;
    QString Status() const;
    QStringList IconThemePath() const;

  public slots:
    uint GetLayout(int parentId, int recursionDepth, const QStringList& propertyNames,
                   rx::platform::DBusMenuLayoutItem& layout);
    rx::platform::DBusMenuItemPropertiesList GetGroupProperties(const QList<int>& ids,
                                                                const QStringList& propertyNames);
    QDBusVariant GetProperty(int id, const QString& name);
    void Event(int id, const QString& eventId, const QDBusVariant& data, uint timestamp);
    QList<int> EventGroup(const rx::platform::DBusMenuEventList& events);
    bool AboutToShow(int id);
    QList<int> AboutToShowGroup(const QList<int>& ids, QList<int>& idErrors);

  signals:
    void LayoutUpdated(uint revision, int parent);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    int IdOf(QAction* action);
    // The menu of item `id`: the root menu, or an action's submenu; null for other items.
    QMenu* MenuOf(int id) const;
    bool Known(int id) const;
    void Watch(QMenu* menu);
    void Fill(DBusMenuLayoutItem& item, QMenu* menu, int depth, const QStringList& names);
    void OnItemsChanged();
    void ReplyUnknownId(int id);

    QPointer<QMenu> menu_;
    QHash<QAction*, int> ids_;
    QHash<int, QPointer<QAction>> actions_;
    int nextId_ = kRootId + 1;
    uint revision_ = 1;
    bool updatePending_ = false;
};

}  // namespace rx::platform

Q_DECLARE_METATYPE(rx::platform::DBusMenuLayoutItem)
Q_DECLARE_METATYPE(rx::platform::DBusMenuItemProperties)
Q_DECLARE_METATYPE(rx::platform::DBusMenuEvent)
