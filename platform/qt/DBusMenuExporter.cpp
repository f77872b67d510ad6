/*
 * Serves a QMenu over D-Bus in the dbusmenu protocol, so that a desktop can draw it and send
 * clicks back. SetMenu picks the menu and Register exports the object; calls then arrive in the
 * slots, which lean on Layout, Properties, Click and PrepareToShow and report ids those do not
 * know. Items get ids when Fill first reaches them, kept in ids_ and actions_, which must stay in
 * step. An event filter on the menus notices edits, raises revision_ and has LayoutUpdated
 * announce them.
 */
#include "platform/qt/DBusMenuExporter.h"

#include <QAction>
#include <QActionEvent>
#include <QActionGroup>
#include <QDBusMetaType>
#include <QGuiApplication>
#include <QMetaObject>

namespace rx::platform {

namespace {

// The dbusmenu protocol version served.
constexpr uint kProtocolVersion = 3;

// Built from the action's current state at each call, so no copy has to be kept up to date. A
// separator stops after its type, as it has no text or state to show.
QVariantMap ItemProperties(const QAction& action) {
    QVariantMap properties;
    properties.insert(QStringLiteral("visible"), action.isVisible());
    if (action.isSeparator()) {
        properties.insert(QStringLiteral("type"), QStringLiteral("separator"));
        return properties;
    }
    properties.insert(QStringLiteral("label"), DBusMenuLabel(action.text()));
    properties.insert(QStringLiteral("enabled"), action.isEnabled());
    if (action.isCheckable()) {
        // Shown as a radio button only when the action's group is exclusive; a checkable action
        // without a group gets a checkmark.
        const bool radio = action.actionGroup() && action.actionGroup()->isExclusive();
        properties.insert(QStringLiteral("toggle-type"),
                          radio ? QStringLiteral("radio") : QStringLiteral("checkmark"));
        properties.insert(QStringLiteral("toggle-state"), action.isChecked() ? 1 : 0);
    }
    if (action.menu()) {
        properties.insert(QStringLiteral("children-display"), QStringLiteral("submenu"));
    }
    return properties;
}

// `properties` cut to the names asked for; none asked for means all.
QVariantMap Only(const QVariantMap& properties, const QStringList& names) {
    if (names.isEmpty()) {
        return properties;
    }
    QVariantMap asked;
    for (const QString& name : names) {
        if (properties.contains(name)) {
            asked.insert(name, properties.value(name));
        }
    }
    return asked;
}

}  // namespace

// Children travel as variants because a D-Bus signature cannot contain itself. The element type is
// named so that the empty array of a leaf still has one.
QDBusArgument& operator<<(QDBusArgument& argument, const DBusMenuLayoutItem& item) {
    argument.beginStructure();
    argument << item.id << item.properties;
    argument.beginArray(qMetaTypeId<QDBusVariant>());
    for (const DBusMenuLayoutItem& child : item.children) {
        argument << QDBusVariant(QVariant::fromValue(child));
    }
    argument.endArray();
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, DBusMenuLayoutItem& item) {
    argument.beginStructure();
    argument >> item.id >> item.properties;
    // The target may hold children already; without this the new ones would be added after them.
    item.children.clear();
    argument.beginArray();
    while (!argument.atEnd()) {
        QDBusVariant child;
        argument >> child;
        // A child that is not an item itself is left out rather than read as one.
        const QVariant value = child.variant();
        if (value.canConvert<QDBusArgument>()) {
            item.children.append(qdbus_cast<DBusMenuLayoutItem>(value.value<QDBusArgument>()));
        }
    }
    argument.endArray();
    argument.endStructure();
    return argument;
}

QDBusArgument& operator<<(QDBusArgument& argument, const DBusMenuItemProperties& item) {
    argument.beginStructure();
    argument << item.id << item.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, DBusMenuItemProperties& item) {
    argument.beginStructure();
    argument >> item.id >> item.properties;
    argument.endStructure();
    return argument;
}

QDBusArgument& operator<<(QDBusArgument& argument, const DBusMenuEvent& event) {
    argument.beginStructure();
    argument << event.id << event.eventId << event.data << event.timestamp;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, DBusMenuEvent& event) {
    argument.beginStructure();
    argument >> event.id >> event.eventId >> event.data >> event.timestamp;
    argument.endStructure();
    return argument;
}

// Rewrites Qt's mnemonic mark & as the protocol's underscore: "&Save_as" becomes "_Save__as", and
// "A && B" becomes "A & B". An & at the very end marks nothing and is kept.
QString DBusMenuLabel(const QString& text) {
    QString label;
    label.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        QChar c = text.at(i);
        if (c == u'&' && i + 1 < text.size()) {
            c = text.at(++i);
            if (c == u'&') {
                label += c;
                continue;
            }
            label += u'_';
        }
        // A literal underscore is doubled so that it is not taken for a mark.
        if (c == u'_') {
            label += u'_';
        }
        label += c;
    }
    return label;
}

DBusMenuExporter::DBusMenuExporter(QObject* parent) : QObject(parent) {
    // Qt can marshal these types only once they are registered, so it happens before Register can
    // export the slots.
    qDBusRegisterMetaType<DBusMenuLayoutItem>();
    qDBusRegisterMetaType<DBusMenuItemProperties>();
    qDBusRegisterMetaType<DBusMenuItemPropertiesList>();
    qDBusRegisterMetaType<DBusMenuEvent>();
    qDBusRegisterMetaType<DBusMenuEventList>();
}

void DBusMenuExporter::SetMenu(QMenu* menu) {
    // Setting the same menu again keeps its ids and announces nothing.
    if (menu == menu_) {
        return;
    }
    if (menu_) {
        menu_->removeEventFilter(this);
    }
    menu_ = menu;
    // nextId_ is not set back, so an id from the old menu stays unknown instead of hitting an item
    // of the new one.
    ids_.clear();
    actions_.clear();
    if (menu) {
        Watch(menu);
    }
    OnItemsChanged();
}

int DBusMenuExporter::Register(QDBusConnection bus, const QString& path) {
    return bus.registerObject(path, this,
                              QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals |
                                  QDBusConnection::ExportAllProperties)
               ? 1
               : 0;
}

void DBusMenuExporter::Watch(QMenu* menu) {
    // Installing twice would not filter twice, but moves the filter to the front: do it once.
    menu->removeEventFilter(this);
    menu->installEventFilter(this);
}

// Gives an action the same id for as long as it stays registered, and enters a new one in both
// maps so that lookups work from either side.
int DBusMenuExporter::IdOf(QAction* action) {
    const auto known = ids_.constFind(action);
    if (known != ids_.constEnd()) {
        return *known;
    }
    const int id = nextId_++;
    ids_.insert(action, id);
    actions_.insert(id, action);
    return id;
}

// The root is known while a menu is set; another id only while its action still exists.
bool DBusMenuExporter::Known(int id) const {
    return id == kRootId ? !menu_.isNull() : !actions_.value(id).isNull();
}

QMenu* DBusMenuExporter::MenuOf(int id) const {
    if (id == kRootId) {
        return menu_;
    }
    const QAction* action = actions_.value(id);
    return action ? action->menu() : nullptr;
}

void DBusMenuExporter::Fill(DBusMenuLayoutItem& item, QMenu* menu, int depth,
                            const QStringList& names) {
    // Depth counts the levels still to list: 1 gives the direct items without their children, 0
    // gives none, and a negative value is passed down unchanged and lists the whole tree.
    if (!menu || depth == 0) {
        return;
    }
    // A submenu is watched from the first time its items are listed, so that later edits to it are
    // announced too.
    Watch(menu);
    for (QAction* action : menu->actions()) {
        DBusMenuLayoutItem child;
        child.id = IdOf(action);
        child.properties = Only(ItemProperties(*action), names);
        Fill(child, action->menu(), depth < 0 ? depth : depth - 1, names);
        item.children.append(std::move(child));
    }
}

int DBusMenuExporter::Layout(int parentId, int depth, const QStringList& names,
                             DBusMenuLayoutItem& layout) {
    if (!Known(parentId)) {
        return 0;
    }
    DBusMenuLayoutItem item;
    item.id = parentId;
    if (parentId == kRootId) {
        // The root is not an action, so it has only the property that marks it as holding items.
        item.properties =
            Only({{QStringLiteral("children-display"), QStringLiteral("submenu")}}, names);
    } else {
        item.properties = Only(ItemProperties(*actions_.value(parentId)), names);
    }
    Fill(item, MenuOf(parentId), depth, names);
    layout = std::move(item);
    return 1;
}

int DBusMenuExporter::Properties(int id, const QStringList& names, QVariantMap& properties) {
    DBusMenuLayoutItem item;
    // Depth 0 makes Fill return at once, so only the item's own properties are built.
    if (Layout(id, 0, names, item) != 1) {
        return 0;
    }
    properties = item.properties;
    return 1;
}

int DBusMenuExporter::Click(int id, const QString& eventId) {
    if (!Known(id)) {
        return 0;
    }
    // Other events and clicks on the root are accepted without effect; 0 is kept for unknown ids.
    if (eventId != QLatin1String("clicked") || id == kRootId) {
        return 1;
    }
    // Triggered once the desktop has its answer: the item's command may well end the program.
    QMetaObject::invokeMethod(
        this,
        [action = actions_.value(id)] {
            // Tested when the queued call runs, since the action may have been deleted, disabled
            // or hidden after the click.
            if (action && action->isEnabled() && action->isVisible()) {
                action->trigger();
            }
        },
        Qt::QueuedConnection);
    return 1;
}

int DBusMenuExporter::PrepareToShow(int id, bool& changed) {
    if (!Known(id)) {
        return 0;
    }
    const uint before = revision_;
    if (QMenu* menu = MenuOf(id)) {
        // Lets the menu's own handlers fill or relabel it now. Edits they make directly to a
        // watched menu pass through eventFilter before the emit returns and raise revision_, which
        // the comparison below detects.
        emit menu->aboutToShow();
    }
    changed = revision_ != before;
    return 1;
}

void DBusMenuExporter::OnItemsChanged() {
    // Counted for each change, though the signal goes out once: three edits from revision 5
    // announce 8.
    ++revision_;
    // Changes come in bursts (a menu relabelled item by item): the desktop hears of them once.
    if (updatePending_) {
        return;
    }
    updatePending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the signal, so that a change made while it is handled queues another
            // one.
            updatePending_ = false;
            emit LayoutUpdated(revision_, kRootId);
        },
        Qt::QueuedConnection);
}

bool DBusMenuExporter::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::ActionRemoved: {
            // A removed action's id is not reused, and no longer answers.
            QAction* action = static_cast<QActionEvent*>(event)->action();
            // Taken out of both maps; a later action at the same address would otherwise inherit
            // the old id.
            actions_.remove(ids_.take(action));
            OnItemsChanged();
            break;
        }
        case QEvent::ActionAdded:
        case QEvent::ActionChanged:
            OnItemsChanged();
            break;
        default:
            break;
    }
    // The base class returns false, so the menu still handles the event itself.
    return QObject::eventFilter(watched, event);
}

uint DBusMenuExporter::Version() const {
    return kProtocolVersion;
}

QString DBusMenuExporter::TextDirection() const {
    return QGuiApplication::isRightToLeft() ? QStringLiteral("rtl") : QStringLiteral("ltr");
}

QString DBusMenuExporter::Status() const {
    return QStringLiteral("normal");
}

QStringList DBusMenuExporter::IconThemePath() const {
    return {};
}

// A direct call from within the program has no D-Bus message to answer, hence the test.
void DBusMenuExporter::ReplyUnknownId(int id) {
    if (calledFromDBus()) {
        sendErrorReply(QDBusError::InvalidArgs, QStringLiteral("no menu item %1").arg(id));
    }
}

uint DBusMenuExporter::GetLayout(int parentId, int recursionDepth, const QStringList& propertyNames,
                                 DBusMenuLayoutItem& layout) {
    if (Layout(parentId, recursionDepth, propertyNames, layout) != 1) {
        // After an error reply Qt sends no normal one, so the revision returned below does not
        // reach the caller.
        ReplyUnknownId(parentId);
    }
    return revision_;
}

DBusMenuItemPropertiesList DBusMenuExporter::GetGroupProperties(const QList<int>& ids,
                                                                const QStringList& propertyNames) {
    DBusMenuItemPropertiesList found;
    // Ids the menu no longer has are left out, as the protocol asks.
    for (const int id : ids) {
        DBusMenuItemProperties item{id, {}};
        if (Properties(id, propertyNames, item.properties) == 1) {
            found.append(std::move(item));
        }
    }
    return found;
}

QDBusVariant DBusMenuExporter::GetProperty(int id, const QString& name) {
    QVariantMap properties;
    if (Properties(id, {name}, properties) != 1) {
        ReplyUnknownId(id);
        return {};
    }
    // A known item can still lack the property: a separator has no "label".
    if (!properties.contains(name)) {
        if (calledFromDBus()) {
            sendErrorReply(QDBusError::InvalidArgs, QStringLiteral("no property %1").arg(name));
        }
        return {};
    }
    return QDBusVariant(properties.value(name));
}

void DBusMenuExporter::Event(int id, const QString& eventId, const QDBusVariant& /*data*/,
                             uint /*timestamp*/) {
    if (Click(id, eventId) != 1) {
        ReplyUnknownId(id);
    }
}

// An unknown id does not stop the events after it; such ids are returned instead of raising an
// error reply.
QList<int> DBusMenuExporter::EventGroup(const DBusMenuEventList& events) {
    QList<int> unknown;
    for (const DBusMenuEvent& event : events) {
        if (Click(event.id, event.eventId) != 1) {
            unknown.append(event.id);
        }
    }
    return unknown;
}

bool DBusMenuExporter::AboutToShow(int id) {
    bool changed = false;
    if (PrepareToShow(id, changed) != 1) {
        ReplyUnknownId(id);
    }
    return changed;
}

// Unknown ids go to `idErrors` and changed ones to the result; a known id whose menu did not
// change appears in neither.
QList<int> DBusMenuExporter::AboutToShowGroup(const QList<int>& ids, QList<int>& idErrors) {
    QList<int> updatesNeeded;
    for (const int id : ids) {
        bool changed = false;
        if (PrepareToShow(id, changed) != 1) {
            idErrors.append(id);
        } else if (changed) {
            updatesNeeded.append(id);
        }
    }
    return updatesNeeded;
}

}  // namespace rx::platform
