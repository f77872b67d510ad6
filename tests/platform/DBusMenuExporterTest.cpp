/*
 * Checks how a QMenu is exported in the D-Bus menu protocol. The fixture fills one small menu and
 * hands it to the exporter; most tests then call the exporter directly, and the last one goes
 * through a peer connection. Item ids are known only from a layout, so tests fetch one first and
 * pass its ids to the other calls. Changes to the menu raise the exporter's revision at once, but
 * the layout signal and the clicks are carried out from the event loop, so tests run processEvents
 * before they look for them.
 */
#include "platform/qt/DBusMenuExporter.h"

#include <gtest/gtest.h>

#include <QActionGroup>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusServer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <vector>

#include "tests/support/SkinTestSupport.h"

namespace rx::platform {
namespace {

// Qt marks an access key with & and writes a plain & as &&, while the protocol marks it with _ and
// writes a plain underscore as two. So "&_x" gives one mark, a doubled underscore and x, three
// underscores in all, and "__&Two_" starts with four plus one. An & at the very end marks nothing
// and stays.
TEST(DBusMenuLabel, AccessKeysAndUnderscoresTakeTheProtocolsForm) {
    const struct {
        const char* text;
        const char* label;
    } cases[] = {
        {"Exit", "Exit"},          {"&Open", "_Open"},
        {"Save_as", "Save__as"},   {"A && B", "A & B"},
        {"&_x", "___x"},           {"Trail&", "Trail&"},
        {"__&Two_", "_____Two__"}, {"E&xit && go", "E_xit & go"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DBusMenuLabel(QString::fromUtf8(c.text)), QString::fromUtf8(c.label)) << c.text;
    }
}

// The tray's kind of menu: plain items, a checkable one, a separator, a submenu.
class DBusMenuExporterTest : public ::testing::Test {
  protected:
    // QMenu is a widget and needs an application object. Suite setup runs before the first fixture
    // object and its menu_ member are constructed, which SetUp would be too late for.
    static void SetUpTestSuite() { test::EnsureApplication(); }

    // The order of these calls gives the child indexes the tests use: 0 Open, 1 the checkable
    // item, 2 the separator, 3 the submenu, 4 Exit.
    void SetUp() override {
        open_ = menu_.addAction(QStringLiteral("&Open"));
        autostart_ = menu_.addAction(QStringLiteral("Start at login"));
        autostart_->setCheckable(true);
        autostart_->setChecked(true);
        separator_ = menu_.addSeparator();
        more_ = menu_.addMenu(QStringLiteral("More"));
        inner_ = more_->addAction(QStringLiteral("Inner_item"));
        exit_ = menu_.addAction(QStringLiteral("Exit"));
        exporter_.SetMenu(&menu_);
    }

    // The defaults ask for everything: the whole menu, unlimited depth and, with no names given,
    // all properties. The check is an EXPECT because a gtest ASSERT cannot be used in a function
    // that returns a value.
    DBusMenuLayoutItem Layout(int parent = DBusMenuExporter::kRootId, int depth = -1,
                              const QStringList& names = {}) {
        DBusMenuLayoutItem layout;
        EXPECT_EQ(exporter_.Layout(parent, depth, names, layout), 1);
        return layout;
    }
    // Collects ids depth first, each item before its children. The id of the item passed in is
    // left out, so the root's id shows up only if a child wrongly carries it.
    static std::vector<int> Ids(const DBusMenuLayoutItem& item) {
        std::vector<int> ids;
        for (const DBusMenuLayoutItem& child : item.children) {
            ids.push_back(child.id);
            for (const int inner : Ids(child)) {
                ids.push_back(inner);
            }
        }
        return ids;
    }
    // The id the layout gives the item labelled `label`, or -1.
    static int IdOf(const DBusMenuLayoutItem& item, const QString& label) {
        // Labels are compared in the protocol's form, so callers ask for "_Open" or "Inner__item"
        // and not for the action's own text.
        for (const DBusMenuLayoutItem& child : item.children) {
            if (child.properties.value(QStringLiteral("label")).toString() == label) {
                return child.id;
            }
            // Only a result from 0 up ends the search; -1 from one submenu lets it go on with the
            // next sibling.
            if (const int inner = IdOf(child, label); inner >= 0) {
                return inner;
            }
        }
        return -1;
    }

    QMenu menu_;
    // The menu owns these actions and the submenu; the pointers are only for reaching them from
    // the tests.
    QAction* open_ = nullptr;
    QAction* autostart_ = nullptr;
    QAction* separator_ = nullptr;
    QMenu* more_ = nullptr;
    QAction* inner_ = nullptr;
    QAction* exit_ = nullptr;
    // Declared after menu_, so it is destroyed first, while the menu it was given still exists.
    DBusMenuExporter exporter_;
};

TEST_F(DBusMenuExporterTest, LayoutCarriesEachItemsKindAndState) {
    open_->setEnabled(false);
    const DBusMenuLayoutItem root = Layout();
    EXPECT_EQ(root.id, DBusMenuExporter::kRootId);
    ASSERT_EQ(root.children.size(), 5);
    const QVariantMap open = root.children[0].properties;
    EXPECT_EQ(open.value("label").toString(), "_Open");
    EXPECT_FALSE(open.value("enabled").toBool());
    EXPECT_TRUE(open.value("visible").toBool());
    // A plain item has no toggle type at all, which tells it apart from a checkable one that is
    // unchecked.
    EXPECT_FALSE(open.contains("toggle-type"));
    const QVariantMap autostart = root.children[1].properties;
    EXPECT_EQ(autostart.value("toggle-type").toString(), "checkmark");
    EXPECT_EQ(autostart.value("toggle-state").toInt(), 1);
    EXPECT_EQ(root.children[2].properties.value("type").toString(), "separator");
    EXPECT_FALSE(root.children[2].properties.contains("label"));
    const DBusMenuLayoutItem& more = root.children[3];
    EXPECT_EQ(more.properties.value("children-display").toString(), "submenu");
    ASSERT_EQ(more.children.size(), 1);
    EXPECT_EQ(more.children[0].properties.value("label").toString(), "Inner__item");

    // A new layout must show the current state. The hidden item keeps its place at index 4 and is
    // only marked as not visible, so the indexes of the others do not shift.
    autostart_->setChecked(false);
    exit_->setVisible(false);
    const DBusMenuLayoutItem after = Layout();
    EXPECT_EQ(after.children[1].properties.value("toggle-state").toInt(), 0);
    EXPECT_FALSE(after.children[4].properties.value("visible").toBool());

    // Membership in an exclusive group, which is QActionGroup's default, turns the check mark into
    // a radio mark. The group is a local, so it is gone before the menu.
    QActionGroup group(&menu_);
    group.addAction(autostart_);
    EXPECT_EQ(Layout().children[1].properties.value("toggle-type").toString(), "radio");
}

TEST_F(DBusMenuExporterTest, IdsAreUniqueAndStayWhileTheItemsChange) {
    const DBusMenuLayoutItem first = Layout();
    std::vector<int> ids = Ids(first);
    // Five items of the menu and the one inside the submenu.
    ASSERT_EQ(ids.size(), 6u);
    std::sort(ids.begin(), ids.end());
    // After sorting, equal ids would be neighbours, so finding no equal pair proves them unique.
    EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());
    EXPECT_EQ(std::count(ids.begin(), ids.end(), DBusMenuExporter::kRootId), 0);

    // One item changes its text and another is pushed down by an insertion. Ids must follow the
    // action itself, not its label or position.
    open_->setText(QStringLiteral("Open the window"));
    menu_.insertAction(exit_, new QAction(QStringLiteral("New"), &menu_));
    const DBusMenuLayoutItem second = Layout();
    EXPECT_EQ(IdOf(second, "Open the window"), IdOf(first, "_Open"));
    EXPECT_EQ(IdOf(second, "Exit"), IdOf(first, "Exit"));
    EXPECT_EQ(IdOf(second, "Inner__item"), IdOf(first, "Inner__item"));
    EXPECT_EQ(std::count(ids.begin(), ids.end(), IdOf(second, "New")), 0);

    // A removed item's id answers no more and is not handed to another item.
    const int exitId = IdOf(first, "Exit");
    // removeAction takes the action out without deleting it, so the same object can be added again
    // below.
    menu_.removeAction(exit_);
    DBusMenuLayoutItem untouched;
    // A marker value that shows whether a refused call wrote to its output.
    untouched.id = -7;
    EXPECT_EQ(exporter_.Layout(exitId, -1, {}, untouched), 0);
    EXPECT_EQ(untouched.id, -7);
    menu_.addAction(exit_);
    // Even the same action gets a fresh id when it returns; the old one stays retired.
    EXPECT_NE(IdOf(Layout(), "Exit"), exitId);
}

TEST_F(DBusMenuExporterTest, DepthAndPropertyNamesLimitTheLayout) {
    const int moreId = IdOf(Layout(), "More");
    // Depth 0 gives the asked item alone, depth 1 adds its direct children. The submenu then
    // appears at index 3 but without its own items.
    EXPECT_TRUE(Layout(DBusMenuExporter::kRootId, 0).children.isEmpty());
    const DBusMenuLayoutItem oneLevel = Layout(DBusMenuExporter::kRootId, 1);
    ASSERT_EQ(oneLevel.children.size(), 5);
    EXPECT_TRUE(oneLevel.children[3].children.isEmpty());

    const DBusMenuLayoutItem below = Layout(moreId);
    EXPECT_EQ(below.id, moreId);
    ASSERT_EQ(below.children.size(), 1);
    EXPECT_EQ(below.children[0].properties.value("label").toString(), "Inner__item");

    // With names given, an item carries just those of them it has. A separator has no label, so
    // nothing is left for it.
    const DBusMenuLayoutItem labels = Layout(DBusMenuExporter::kRootId, -1, {"label"});
    EXPECT_EQ(labels.children[0].properties.keys(), QStringList{"label"});
    EXPECT_TRUE(labels.children[2].properties.isEmpty());

    QVariantMap properties;
    ASSERT_EQ(exporter_.Properties(IdOf(Layout(), "Start at login"), {"toggle-state"}, properties),
              1);
    EXPECT_EQ(properties, (QVariantMap{{"toggle-state", 1}}));
}

TEST_F(DBusMenuExporterTest, ClickTriggersOnceBackInTheEventLoop) {
    const DBusMenuLayoutItem root = Layout();
    QSignalSpy triggered(&menu_, &QMenu::triggered);
    QSignalSpy innerTriggered(inner_, &QAction::triggered);

    // Click reports 1 for accepting the event; the action fires only once the event loop runs, so
    // the count is still 0 right after the call.
    ASSERT_EQ(exporter_.Click(IdOf(root, "Exit"), "clicked"), 1);
    EXPECT_EQ(triggered.count(), 0);
    QCoreApplication::processEvents();
    ASSERT_EQ(triggered.count(), 1);
    EXPECT_EQ(triggered.at(0).at(0).value<QAction*>(), exit_);

    ASSERT_EQ(exporter_.Click(IdOf(root, "Start at login"), "clicked"), 1);
    QCoreApplication::processEvents();
    // It was checked in SetUp, so one click must leave it unchecked; a click carried out twice
    // would leave it checked.
    EXPECT_FALSE(autostart_->isChecked());

    ASSERT_EQ(exporter_.Click(IdOf(root, "Inner__item"), "clicked"), 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(innerTriggered.count(), 1);

    // Events that are no click, and clicks on a disabled item or the menu itself, do nothing.
    open_->setEnabled(false);
    const int before = triggered.count();
    // These still return 1, because 0 is for ids that are not known, not for events without
    // effect.
    EXPECT_EQ(exporter_.Click(IdOf(root, "Exit"), "hovered"), 1);
    EXPECT_EQ(exporter_.Click(IdOf(root, "_Open"), "clicked"), 1);
    EXPECT_EQ(exporter_.Click(DBusMenuExporter::kRootId, "clicked"), 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(triggered.count(), before);

    // An item gone before the click is carried out is left alone.
    ASSERT_EQ(exporter_.Click(IdOf(root, "Exit"), "clicked"), 1);
    // Deleting the action also takes it out of its menu, so the menu does not delete it again. The
    // click is already accepted and waiting at this point and must not reach the dead object.
    delete exit_;
    QCoreApplication::processEvents();
    EXPECT_EQ(triggered.count(), before);
}

TEST_F(DBusMenuExporterTest, UnknownIdsAreRefused) {
    const std::vector<int> known = Ids(Layout());
    // Above the highest id in use, so it belongs to no item.
    const int unknown = *std::max_element(known.begin(), known.end()) + 100;
    bool changed = true;
    QVariantMap properties{{"kept", 1}};
    EXPECT_EQ(exporter_.Click(unknown, "clicked"), 0);
    EXPECT_EQ(exporter_.PrepareToShow(unknown, changed), 0);
    EXPECT_EQ(exporter_.Properties(-1, {}, properties), 0);
    EXPECT_EQ(properties, (QVariantMap{{"kept", 1}}));
    // The group call handles events one by one and returns just the ids it does not know; the
    // known item's hover is accepted and not listed.
    EXPECT_EQ(exporter_.EventGroup({{unknown, "clicked", {}, 0}, {known[0], "hovered", {}, 0}}),
              QList<int>{unknown});
    QList<int> errors;
    EXPECT_TRUE(exporter_.AboutToShowGroup({unknown}, errors).isEmpty());
    EXPECT_EQ(errors, QList<int>{unknown});

    // Without a menu only nothing is known.
    exporter_.SetMenu(nullptr);
    DBusMenuLayoutItem layout;
    EXPECT_EQ(exporter_.Layout(DBusMenuExporter::kRootId, -1, {}, layout), 0);
    EXPECT_EQ(exporter_.Click(known[0], "clicked"), 0);
}

TEST_F(DBusMenuExporterTest, AboutToShowLetsTheMenuRefreshAndTellsWhetherItChanged) {
    const int moreId = IdOf(Layout(), "More");
    int refreshes = 0;
    QString nextText = QStringLiteral("Open");
    // Stands for a program that updates its menu right before it is shown. The first run turns
    // "&Open" into "Open", a change; the second sets the same text again, so changed must go back
    // to false.
    QObject::connect(&menu_, &QMenu::aboutToShow, [&] {
        ++refreshes;
        open_->setText(nextText);
    });
    bool changed = false;
    ASSERT_EQ(exporter_.PrepareToShow(DBusMenuExporter::kRootId, changed), 1);
    EXPECT_EQ(refreshes, 1);
    EXPECT_TRUE(changed);
    EXPECT_EQ(IdOf(Layout(), "Open"), IdOf(Layout(), "Open"));
    ASSERT_EQ(exporter_.PrepareToShow(DBusMenuExporter::kRootId, changed), 1);
    EXPECT_EQ(refreshes, 2);
    EXPECT_FALSE(changed);

    // A submenu's own aboutToShow is the one emitted for it.
    QSignalSpy moreShown(more_, &QMenu::aboutToShow);
    ASSERT_EQ(exporter_.PrepareToShow(moreId, changed), 1);
    EXPECT_EQ(moreShown.count(), 1);
    EXPECT_EQ(refreshes, 2);
}

TEST_F(DBusMenuExporterTest, ABurstOfChangesIsAnnouncedOnce) {
    // Carries out whatever the fixture's setup left waiting, so that the spy counts only the
    // changes made below.
    QCoreApplication::processEvents();
    QSignalSpy updated(&exporter_, &DBusMenuExporter::LayoutUpdated);
    const uint before = exporter_.Revision();
    open_->setText(QStringLiteral("One"));
    exit_->setText(QStringLiteral("Two"));
    menu_.addAction(QStringLiteral("Three"));
    EXPECT_GT(exporter_.Revision(), before);
    EXPECT_EQ(updated.count(), 0);
    QCoreApplication::processEvents();
    ASSERT_EQ(updated.count(), 1);
    // The one signal carries the revision reached after the last of the three changes, and the
    // root as the part to read again.
    EXPECT_EQ(updated.at(0).at(0).toUInt(), exporter_.Revision());
    EXPECT_EQ(updated.at(0).at(1).toInt(), DBusMenuExporter::kRootId);
    // Setting what is already there is no change.
    open_->setText(QStringLiteral("One"));
    QCoreApplication::processEvents();
    EXPECT_EQ(updated.count(), 1);
}

// Over a D-Bus connection between two peers in this process, as a desktop reads the menu: the
// nested layout arrives whole and an unknown id gets an error reply.
TEST_F(DBusMenuExporterTest, LayoutAndErrorsCrossTheBus) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QDBusServer server(QStringLiteral("unix:path=%1/bus").arg(folder.path()));
    ASSERT_TRUE(server.isConnected()) << server.lastError().message().toStdString();
    server.setAnonymousAuthenticationAllowed(true);
    // Stays at -1 until the peer connects. The wait below ends on a result from 0 up, so a failed
    // registration is reported by the assert after it and not by a timeout.
    int registered = -1;
    QObject::connect(&server, &QDBusServer::newConnection, [&](const QDBusConnection& peer) {
        registered = exporter_.Register(peer, QStringLiteral("/MenuBar"));
    });
    QDBusConnection desktop =
        QDBusConnection::connectToPeer(server.address(), QStringLiteral("dbus_menu_desktop"));
    ASSERT_TRUE(desktop.isConnected()) << desktop.lastError().message().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return registered >= 0; }));
    ASSERT_EQ(registered, 1);
    const auto call = [&](const QString& method, const QList<QVariant>& arguments) {
        QDBusMessage message =
            QDBusMessage::createMethodCall(QString(), QStringLiteral("/MenuBar"),
                                           QStringLiteral("com.canonical.dbusmenu"), method);
        message.setArguments(arguments);
        // Both ends live in this thread. BlockWithGui keeps the event loop running during the
        // wait; a plain blocking call would keep the exporter from answering.
        return desktop.call(message, QDBus::BlockWithGui);
    };

    const QDBusMessage reply = call(QStringLiteral("GetLayout"), {0, -1, QStringList()});
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    // The revision, then one item as id, property map and children. The children travel as
    // variants, since a D-Bus signature cannot describe a type that contains itself.
    EXPECT_EQ(reply.signature(), QStringLiteral("u(ia{sv}av)"));
    ASSERT_EQ(reply.arguments().size(), 2);
    EXPECT_EQ(reply.arguments()[0].toUInt(), exporter_.Revision());
    const auto sent = qdbus_cast<DBusMenuLayoutItem>(reply.arguments()[1]);
    const DBusMenuLayoutItem local = Layout();
    EXPECT_EQ(Ids(sent), Ids(local));
    ASSERT_EQ(sent.children.size(), local.children.size());
    EXPECT_EQ(sent.children[1].properties.value("toggle-state").toInt(), 1);
    EXPECT_EQ(sent.children[3].children[0].properties.value("label").toString(), "Inner__item");

    const std::vector<int> known = Ids(local);
    const int unknown = *std::max_element(known.begin(), known.end()) + 1;
    // The arguments need the exact D-Bus types of the method, hence the wrapped variant and the
    // unsigned last number.
    const QDBusMessage refused =
        call(QStringLiteral("Event"),
             {unknown, QStringLiteral("clicked"), QVariant::fromValue(QDBusVariant(0)), 0u});
    EXPECT_EQ(refused.type(), QDBusMessage::ErrorMessage);
    const QDBusMessage shown = call(QStringLiteral("AboutToShow"), {0});
    ASSERT_EQ(shown.type(), QDBusMessage::ReplyMessage) << shown.errorMessage().toStdString();
    EXPECT_EQ(shown.signature(), QStringLiteral("b"));
    // Qt keeps a named connection until it is disconnected by that name.
    QDBusConnection::disconnectFromPeer(QStringLiteral("dbus_menu_desktop"));
}

}  // namespace
}  // namespace rx::platform
