/*
 * Drives the tray icon against a fake notification area and checks what it shows and which
 * commands it sends. A test plays a mouse action into the handler the icon registered, and the
 * resulting messages are posted to a window that records them. When the icon runs its own menu, a
 * callback in the fixture notes the items and picks one in place of a user. The second fixture
 * covers an area that draws the menu itself, where the icon hands its menu over and single clicks
 * count as well.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <QCoreApplication>
#include <QImage>
#include <QWidget>
#include <vector>

#include "platform/Autostart.h"
#include "platform/qt/WindowMessage.h"
#include "shell/CTrayIcon.h"
#include "tests/support/SkinTestSupport.h"
#include "tests/tray/ProgramFolder.h"

namespace rx::shell {
namespace {

constexpr std::uint32_t kCallbackMessage = 1725;
constexpr int kIconId = 140;

// The notification area as the icon sees it, recording what it was asked to show.
class FakeArea : public CTrayIcon::Area {
  public:
    bool Exists() const override { return exists; }
    bool Add(const QIcon& newIcon, const QString& newTip) override {
        // Counts attempts, so a refused add counts too; the icon and tip are recorded either way.
        ++adds;
        shown = addSucceeds;
        icon = newIcon;
        tip = newTip;
        return addSucceeds;
    }
    void Delete() override { shown = false; }
    void SetIcon(const QIcon& newIcon) override {
        // Counts only changes to an icon already in place. Add leaves it alone, so tests can tell
        // an update from a fresh add.
        ++iconChanges;
        icon = newIcon;
    }
    void SetTip(const QString& newTip) override { tip = newTip; }
    void SetMouseHandler(std::function<void(std::int64_t)> handler) override {
        // Kept so that a test can play mouse actions through it.
        mouse = std::move(handler);
    }
    // False makes the icon run its menu through the fixture's callback; true makes it hand the
    // menu over through SetMenu.
    bool DesktopDrawsMenu() const override { return drawsMenu; }
    void SetMenu(QMenu* menu) override { handedMenu = menu; }
    // An empty function means the icon has stopped looking.
    void WatchForArea(std::function<void()> look) override { this->look = std::move(look); }
    // The icon looking for a notification area, as the timer of the real one does; the icon may
    // stop the look from inside it.
    void LookAgain() {
        // Runs a copy, because assigning `look` during the call would destroy the function being
        // executed.
        if (const std::function<void()> now = look) {
            now();
        }
    }

    // The defaults describe a working area without a menu of its own. Tests change them before
    // Create to get the other cases.
    bool exists = true;
    bool drawsMenu = false;
    QMenu* handedMenu = nullptr;
    std::function<void()> look;
    bool addSucceeds = true;
    bool shown = false;
    int adds = 0;
    int iconChanges = 0;
    QIcon icon;
    QString tip;
    std::function<void(std::int64_t)> mouse;
};

// The owning window: records every window message it receives.
class RecordingWindow : public QWidget {
  public:
    // Grows over the whole test unless it is cleared, so Commands returns the history and not just
    // the last click's result.
    std::vector<platform::WindowMessage> messages;

    std::vector<std::uint64_t> Commands() const {
        std::vector<std::uint64_t> commands;
        for (const auto& m : messages) {
            if (m.message == kCommandMessage) {
                commands.push_back(m.wParam);
            }
        }
        return commands;
    }

  protected:
    bool event(QEvent* event) override {
        if (auto* message = platform::WindowMessageEvent::From(event)) {
            messages.push_back(message->Message());
            // Window messages stop here; other events keep the normal widget handling.
            return true;
        }
        return QWidget::event(event);
    }
};

// What the menu looked like when it was shown.
struct ShownItem {
    QString text;
    bool bold;
    bool isDefault;
    bool checked;
};

QImage Picture(const QIcon& icon) {
    // QIcon has no comparison of its own, so icons are compared as pictures of one fixed size.
    return icon.pixmap(32, 32).toImage();
}

class TrayIconTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { test::EnsureApplication(); }

    void SetUp() override {
        folder_.WriteLanguageFile(
            "KEYBOARD_TRAY_DESC=Tip\r\nMENU_11=Show window\r\nMENU_22=About this\r\n"
            "MENU_33=Quit\r\nMENU_AUTOSTART=At login\r\nMENU_RULES=Rules\r\n");
        auto area = std::make_unique<FakeArea>();
        // The raw pointer is taken before ownership moves to the tray icon, and is valid only
        // while tray_ lives.
        area_ = area.get();
        // Stands in for the user at the menu: it records each item and returns the one whose
        // command equals choose_. It stops at that item, so later ones are not recorded; choosing
        // the third of five leaves three entries. With choose_ at 0 no command matches, and the
        // null result means the menu was closed without a choice.
        tray_ = std::make_unique<CTrayIcon>(std::move(area), [this](QMenu& menu, const QPoint&) {
            ++menusShown_;
            shownItems_.clear();
            for (QAction* action : menu.actions()) {
                shownItems_.push_back({action->text(), action->font().bold(),
                                       menu.defaultAction() == action, action->isChecked()});
                if (action->data().toInt() == choose_) {
                    return action;
                }
            }
            return static_cast<QAction*>(nullptr);
        });
        tray_->SetBeforeMenuCallback(RelabelTrayMenu);
    }

    void CreateIcon() {
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_EQ(1, tray_->Create(&window_, kCallbackMessage, QStringLiteral("Tip"),
                                   kIconNoKeyboard, kIconId));
    }

    // A mouse action on the icon as the notification area reports it; then the posted commands
    // are delivered.
    void Mouse(std::int64_t mouseMessage) {
        // Calling an empty std::function throws, so the icon must have registered its handler by
        // now, even in the test where Create returns 0.
        area_->mouse(mouseMessage);
        // Commands are posted, not sent, so the window sees them only after this delivery.
        QCoreApplication::sendPostedEvents(&window_);
    }

    // Members are destroyed in reverse order: the tray icon goes before the window it posts to,
    // and the program folder with its saved paths goes last.
    rx::test::ProgramFolder folder_;
    RecordingWindow window_;
    FakeArea* area_ = nullptr;
    std::unique_ptr<CTrayIcon> tray_;
    int choose_ = 0;
    int menusShown_ = 0;
    std::vector<ShownItem> shownItems_;
};

TEST_F(TrayIconTest, CreateRefusesWithoutNotificationAreaOrWindowAndIgnoresLaterCalls) {
    // The real notification area: there is none on the offscreen platform.
    CTrayIcon desktopTray;
    EXPECT_EQ(0, desktopTray.Create(&window_, kCallbackMessage, QStringLiteral("Tip"),
                                    kIconNoKeyboard, kIconId));
    EXPECT_FALSE(desktopTray.IsEnabled());

    // The fake area exists at this point, so the missing window alone causes the refusal.
    EXPECT_EQ(0, tray_->Create(nullptr, kCallbackMessage, QStringLiteral("Tip"), kIconNoKeyboard,
                               kIconId));
    area_->exists = false;
    EXPECT_EQ(0, tray_->Create(&window_, kCallbackMessage, QStringLiteral("Tip"), kIconNoKeyboard,
                               kIconId));
    // Both refusals come before the area is asked to add anything.
    EXPECT_EQ(0, area_->adds);
    EXPECT_FALSE(tray_->IsEnabled());

    // Without an icon in place these calls may only store values; neither the add count nor the
    // change count may move.
    tray_->SetIcon(kIconKeyboard);
    tray_->SetTooltipText(QStringLiteral("other"));
    tray_->Show();
    EXPECT_EQ(0, area_->adds);
    EXPECT_EQ(0, area_->iconChanges);
    // Kept for the icon a notification area appearing later shows.
    EXPECT_EQ(QStringLiteral("other"), tray_->TooltipText());
    // A right click on a disabled icon reaches nobody.
    Mouse(kTrayRightButtonUp);
    EXPECT_EQ(0, menusShown_);
    EXPECT_TRUE(window_.messages.empty());
}

TEST_F(TrayIconTest, FailedAddLeavesIconDisabled) {
    area_->addSucceeds = false;
    // Here the area exists but turns the icon down, so Add is reached and its failure has to come
    // back as 0.
    EXPECT_EQ(0, tray_->Create(&window_, kCallbackMessage, QStringLiteral("Tip"), kIconNoKeyboard,
                               kIconId));
    EXPECT_FALSE(tray_->IsEnabled());
    tray_->SetIcon(kIconKeyboard);
    EXPECT_EQ(0, area_->iconChanges);
}

TEST_F(TrayIconTest, TipIsCutTo127Characters) {
    const QString longTip(300, QLatin1Char('x'));
    ASSERT_EQ(1, tray_->Create(&window_, kCallbackMessage, longTip, kIconNoKeyboard, kIconId));
    EXPECT_EQ(longTip.left(127), area_->tip);

    // Running digits show which part survives the cut, which a row of equal letters cannot. The
    // first 127 characters start with 0 and end with 6, whereas the last 127 of the 300 would
    // start with 3.
    QString numbered;
    for (int i = 0; numbered.size() < 300; ++i) {
        numbered += QString::number(i % 10);
    }
    tray_->SetTooltipText(numbered);
    EXPECT_EQ(numbered.left(127), area_->tip);
    EXPECT_EQ(numbered.left(127), tray_->TooltipText());

    // A short tip must replace the long one completely.
    tray_->SetTooltipText(QStringLiteral("short"));
    EXPECT_EQ(QStringLiteral("short"), area_->tip);
}

TEST_F(TrayIconTest, StatusLineGoesUnderTheTipWithinTheSameLimit) {
    CreateIcon();
    tray_->SetStatusLine(QStringLiteral("Profile 2"));
    EXPECT_EQ(QStringLiteral("Tip\nProfile 2"), area_->tip);
    // A new tip keeps the status line; the tip alone is what was set.
    tray_->SetTooltipText(QStringLiteral("Other"));
    EXPECT_EQ(QStringLiteral("Other\nProfile 2"), area_->tip);
    EXPECT_EQ(QStringLiteral("Other"), tray_->TooltipText());

    const QString longLine(300, QLatin1Char('y'));
    tray_->SetStatusLine(longLine);
    // "Other" and the line break take 6 of the 127 characters, which leaves room for 121 of the
    // status line.
    EXPECT_EQ((QStringLiteral("Other\n") + longLine).left(127), area_->tip);

    // Hidden, the icon takes the line when shown again; an empty line leaves the tip alone.
    tray_->Hide();
    tray_->SetStatusLine(QString());
    // The area still holds the long text, because a hidden icon passes nothing on until Show.
    EXPECT_NE(QStringLiteral("Other"), area_->tip);
    tray_->Show();
    EXPECT_EQ(QStringLiteral("Other"), area_->tip);
}

TEST_F(TrayIconTest, IconSwitchingRemembersCurrentAndBaseIcons) {
    CreateIcon();
    EXPECT_EQ(kIconNoKeyboard, tray_->CurrentIcon());
    EXPECT_EQ(Picture(LoadProgramIcon(kIconNoKeyboard)), Picture(area_->icon));

    // Mode 0 with a number sets both the current and the base icon, and mode 0 with number 0
    // returns to the base. Mode 1 shows the special-state icon and leaves the base alone. The
    // steps run in order on one icon, so each starts from the state the step before it left.
    struct Step {
        int mode;
        int number;
        int current;
        int base;
    };
    const Step steps[] = {
        {0, kIconKeyboard, kIconKeyboard, kIconKeyboard},        // keyboard attached
        {1, 0, kIconSpecialState, kIconKeyboard},                // special state on
        {0, 0, kIconKeyboard, kIconKeyboard},                    // special state off
        {1, 0, kIconSpecialState, kIconKeyboard},                //
        {0, kIconNoKeyboard, kIconNoKeyboard, kIconNoKeyboard},  // unplugged during the state
        {1, 0, kIconSpecialState, kIconNoKeyboard},              //
        {0, 0, kIconNoKeyboard, kIconNoKeyboard},                // back to the grey keyboard
        {7, kIconKeyboard, kIconNoKeyboard, kIconNoKeyboard},    // unknown mode: nothing
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(::testing::Message() << "mode " << step.mode << " number " << step.number);
        tray_->UpdateTrayIcon(step.mode, step.number);
        EXPECT_EQ(step.current, tray_->CurrentIcon());
        EXPECT_EQ(step.base, tray_->BaseIcon());
        // Also compares the picture in the area, since the icon's own numbers could be right while
        // the area shows something else.
        EXPECT_EQ(Picture(LoadProgramIcon(step.current)), Picture(area_->icon));
    }

    // Asking for the icon already shown does not touch the notification area.
    const int changes = area_->iconChanges;
    tray_->SetTrayIcon(kIconNoKeyboard);
    tray_->UpdateTrayIcon(0, kIconNoKeyboard);
    EXPECT_EQ(changes, area_->iconChanges);
}

TEST_F(TrayIconTest, HiddenIconKeepsChangesUntilShownAgainAndRemoveEndsIt) {
    CreateIcon();
    tray_->Hide();
    EXPECT_TRUE(tray_->IsHidden());
    EXPECT_FALSE(area_->shown);

    tray_->SetTrayIcon(kIconKeyboard);
    tray_->SetTooltipText(QStringLiteral("new tip"));
    // The new icon is only remembered while hidden; the area gets it with Show.
    EXPECT_EQ(0, area_->iconChanges);

    tray_->Show();
    EXPECT_FALSE(tray_->IsHidden());
    EXPECT_TRUE(area_->shown);
    EXPECT_EQ(Picture(LoadProgramIcon(kIconKeyboard)), Picture(area_->icon));
    EXPECT_EQ(QStringLiteral("new tip"), area_->tip);

    tray_->Remove();
    EXPECT_FALSE(area_->shown);
    EXPECT_FALSE(tray_->IsEnabled());
    // After Remove, Show must not bring the icon back and a second Remove must do no harm, so the
    // count has to stay as it is.
    const int adds = area_->adds;
    tray_->Show();
    tray_->Remove();
    EXPECT_EQ(adds, area_->adds);
}

TEST_F(TrayIconTest, RightClickShowsRelabelledMenuWithBoldDefaultAndPostsTheChoice) {
    CreateIcon();
    // Exit is the last item, so the callback records all five before it returns.
    choose_ = kTrayExitCommand;
    Mouse(kTrayRightButtonUp);

    ASSERT_EQ(1, menusShown_);
    ASSERT_EQ(5u, shownItems_.size());
    EXPECT_EQ(QStringLiteral("Show window"), shownItems_[0].text);
    EXPECT_EQ(QStringLiteral("About this"), shownItems_[1].text);
    EXPECT_EQ(QStringLiteral("At login"), shownItems_[2].text);
    EXPECT_EQ(QStringLiteral("Rules"), shownItems_[3].text);
    EXPECT_EQ(QStringLiteral("Quit"), shownItems_[4].text);
    EXPECT_TRUE(shownItems_[0].bold && shownItems_[0].isDefault);
    EXPECT_FALSE(shownItems_[1].bold || shownItems_[2].bold || shownItems_[3].bold ||
                 shownItems_[4].bold);
    EXPECT_EQ(std::vector<std::uint64_t>{kTrayExitCommand}, window_.Commands());
    // The window saw the icon's callback message too.
    ASSERT_FALSE(window_.messages.empty());
    // The callback message comes first and the chosen command after it; its wParam carries the
    // icon id.
    EXPECT_EQ(kCallbackMessage, window_.messages.front().message);
    EXPECT_EQ(static_cast<std::uint64_t>(kIconId), window_.messages.front().wParam);

    // Another default item is the bold one; closing the menu without a choice sends nothing.
    tray_->SetDefaultItem(kTrayAboutCommand);
    choose_ = 0;
    Mouse(kTrayRightButtonUp);
    ASSERT_EQ(5u, shownItems_.size());
    EXPECT_FALSE(shownItems_[0].bold);
    EXPECT_TRUE(shownItems_[1].bold && shownItems_[1].isDefault);
    // The window's messages were not cleared, so the single exit command is still the one from the
    // first click.
    EXPECT_EQ(std::vector<std::uint64_t>{kTrayExitCommand}, window_.Commands());
}

// The "Start at login" item is checked exactly while the per-user autostart entry is on.
TEST_F(TrayIconTest, StartAtLoginItemShowsTheAutostartEntry) {
    QTemporaryDir config;
    // Keeps the autostart entry in a temporary folder, away from the settings of the user who runs
    // the tests.
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    CreateIcon();
    choose_ = kTrayAutostartCommand;
    for (const bool on : {true, false}) {
        ASSERT_EQ(1, platform::SetAutostart(on, "/usr/bin/rx07b"));
        Mouse(kTrayRightButtonUp);
        // The callback stops at the chosen item, the third, so the two after it are missing.
        ASSERT_EQ(3u, shownItems_.size());
        EXPECT_EQ(shownItems_[2].checked, on);
    }
    // The choice is posted whether the item was checked or not, once for each round.
    EXPECT_EQ((std::vector<std::uint64_t>{kTrayAutostartCommand, kTrayAutostartCommand}),
              window_.Commands());
    qunsetenv("XDG_CONFIG_HOME");
}

TEST_F(TrayIconTest, DoubleClickPostsTheDefaultCommandAndOtherClicksDoNothing) {
    CreateIcon();
    // With a menu the icon runs itself, single left and middle clicks send no command; only the
    // double click does.
    Mouse(kTrayLeftButtonUp);
    Mouse(kTrayMiddleButtonUp);
    EXPECT_TRUE(window_.Commands().empty());

    Mouse(kTrayLeftDoubleClick);
    EXPECT_EQ(std::vector<std::uint64_t>{kTrayOpenCommand}, window_.Commands());

    // The double click follows the default item, so changing that item changes the command posted.
    tray_->SetDefaultItem(kTrayAboutCommand);
    Mouse(kTrayLeftDoubleClick);
    EXPECT_EQ((std::vector<std::uint64_t>{kTrayOpenCommand, kTrayAboutCommand}),
              window_.Commands());
    EXPECT_EQ(0, menusShown_);
}

TEST_F(TrayIconTest, NotificationForAnotherIconIsNotOurs) {
    CreateIcon();
    // The result says whether the id matched, not whether anything happened: a left click on the
    // icon's own id returns 1 although it posts no command.
    EXPECT_EQ(0, tray_->OnTrayNotification(kIconId + 1, kTrayRightButtonUp));
    EXPECT_EQ(0, tray_->OnTrayNotification(kIconId + 1, kTrayLeftDoubleClick));
    EXPECT_EQ(1, tray_->OnTrayNotification(kIconId, kTrayLeftButtonUp));
    // These calls bypass Mouse, so the queue is emptied here; otherwise a wrongly posted command
    // would go unnoticed.
    QCoreApplication::sendPostedEvents(&window_);
    EXPECT_EQ(0, menusShown_);
    EXPECT_TRUE(window_.Commands().empty());
}

TEST_F(TrayIconTest, NotificationAreaAppearingLaterGetsTheIcon) {
    area_->exists = false;
    EXPECT_EQ(0, tray_->Create(&window_, kCallbackMessage, QStringLiteral("Tip"), kIconNoKeyboard,
                               kIconId));
    // Create returned 0 and yet left a look running, which is how the icon can still appear later.
    ASSERT_TRUE(area_->look);
    // A look while there is still none changes nothing; the icon follows the keyboard meanwhile.
    area_->LookAgain();
    EXPECT_EQ(0, area_->adds);
    tray_->SetTrayIcon(kIconKeyboard);
    tray_->SetTooltipText(QStringLiteral("Later tip"));
    EXPECT_EQ(0, area_->iconChanges);

    // The next look finds the area and adds the icon with the values set while waiting, not with
    // those given to Create.
    area_->exists = true;
    area_->LookAgain();
    EXPECT_TRUE(tray_->IsEnabled());
    EXPECT_TRUE(area_->shown);
    EXPECT_EQ(QStringLiteral("Later tip"), area_->tip);
    EXPECT_EQ(Picture(LoadProgramIcon(kIconKeyboard)), Picture(area_->icon));
    Mouse(kTrayLeftDoubleClick);
    EXPECT_EQ(std::vector<std::uint64_t>{kTrayOpenCommand}, window_.Commands());
    // The look without an area and the two changes made no add of their own.
    EXPECT_EQ(1, area_->adds);

    // Once shown, and when removed while waiting, the icon stops looking.
    EXPECT_FALSE(area_->look);
    // Remove ends the first life of the icon, so Create can be called again and starts a new wait.
    tray_->Remove();
    area_->exists = false;
    EXPECT_EQ(0, tray_->Create(&window_, kCallbackMessage, QStringLiteral("Tip"), kIconNoKeyboard,
                               kIconId));
    ASSERT_TRUE(area_->look);
    tray_->Remove();
    EXPECT_FALSE(area_->look);
    // Still the single add from before: the second wait ended without showing an icon.
    EXPECT_EQ(1, area_->adds);
}

// A D-Bus notification area draws the menu itself and reports single clicks (activation).
class DesktopMenuTrayTest : public TrayIconTest {
  protected:
    void SetUp() override {
        TrayIconTest::SetUp();
        // Set after the base set-up, which makes the fake area, and before CreateIcon, so that the
        // icon finds it set when it is created.
        area_->drawsMenu = true;
        CreateIcon();
        ASSERT_NE(nullptr, area_->handedMenu);
    }
    QStringList HandedTexts() const {
        QStringList texts;
        for (const QAction* action : area_->handedMenu->actions()) {
            texts << action->text();
        }
        return texts;
    }
};

TEST_F(DesktopMenuTrayTest, MenuIsHandedOverRelabelledWithBoldDefaultAndPostsTheChoice) {
    EXPECT_EQ((QStringList{"Show window", "About this", "At login", "Rules", "Quit"}),
              HandedTexts());
    EXPECT_EQ(area_->handedMenu->actions().front(), area_->handedMenu->defaultAction());
    EXPECT_TRUE(area_->handedMenu->actions().front()->font().bold());

    // Triggers Quit directly, as the desktop would, without going through the fixture's menu
    // callback.
    area_->handedMenu->actions().at(4)->trigger();
    QCoreApplication::sendPostedEvents(&window_);
    EXPECT_EQ(std::vector<std::uint64_t>{kTrayExitCommand}, window_.Commands());

    // The language changed: the window asks for a refresh, which relabels the same menu.
    folder_.WriteLanguageFile("MENU_11=Open it\r\nMENU_22=Info\r\nMENU_33=Leave\r\n");
    tray_->RefreshMenu();
    // The new file has no entry for the autostart and rules items, so the check uses a label it
    // does define.
    EXPECT_EQ(QStringLiteral("Open it"), HandedTexts().front());
    EXPECT_EQ(0, menusShown_);
}

TEST_F(DesktopMenuTrayTest, SingleAndMiddleClicksOpenAndRightClickDoesNotWait) {
    struct Case {
        std::int64_t mouse;
        std::vector<std::uint64_t> commands;
    };
    const Case cases[] = {
        {kTrayLeftButtonUp, {kTrayOpenCommand}},
        {kTrayMiddleButtonUp, {kTrayOpenCommand}},
        {kTrayRightButtonUp, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mouse);
        // Cleared so that each case sees only its own commands.
        window_.messages.clear();
        Mouse(c.mouse);
        EXPECT_EQ(c.commands, window_.Commands());
    }
    // The right click popped the handed-over menu up instead of running a menu of its own.
    EXPECT_EQ(0, menusShown_);
    // The call has returned with the menu still open, so the click did not block on a choice. It
    // is closed here so that it does not stay up after the test.
    EXPECT_TRUE(area_->handedMenu->isVisible());
    area_->handedMenu->close();
}

TEST_F(DesktopMenuTrayTest, StartAtLoginCheckMarkFollowsTheEntryOnRefresh) {
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    // The same action is read in every round, so a refresh must update the existing items and not
    // replace them.
    QAction* item = area_->handedMenu->actions().at(2);
    // The third round checks that the mark comes back after having been cleared.
    for (const bool on : {true, false, true}) {
        ASSERT_EQ(1, platform::SetAutostart(on, "/usr/bin/rx07b"));
        // The desktop asks for the menu before it shows it.
        emit area_->handedMenu->aboutToShow();
        EXPECT_EQ(on, item->isChecked());
    }
    qunsetenv("XDG_CONFIG_HOME");
}

TEST_F(TrayIconTest, ProgramIconsHaveEverySizeAndTheirColours) {
    // Each icon is recognised by the colour of one pixel, judged by a range and not an exact
    // value. The grey keyboard, for example, needs red and blue less than 24 apart and green above
    // 100.
    struct Expected {
        int number;
        QPoint probe;  // on the 64 px picture
        bool (*looks)(QColor);
    };
    const Expected icons[] = {
        {kIconNoKeyboard,
         {6, 32},
         [](QColor c) { return std::abs(c.red() - c.blue()) < 24 && c.green() > 100; }},
        {kIconKeyboard,
         {6, 32},
         [](QColor c) { return c.red() > 200 && c.green() < c.red() && c.blue() < c.green(); }},
        {kIconSpecialState, {32, 8}, [](QColor c) { return c.blue() > 200 && c.red() < 100; }},
    };
    for (const Expected& expected : icons) {
        SCOPED_TRACE(expected.number);
        const QIcon icon = LoadProgramIcon(expected.number);
        for (const int size : {16, 22, 32, 48, 64, 256}) {
            EXPECT_TRUE(icon.availableSizes().contains(QSize(size, size))) << size;
        }
        const QImage picture = icon.pixmap(64, 64).toImage();
        // The probe coordinates hold only for a 64 by 64 picture, so another size ends the test
        // before a pixel is read.
        ASSERT_EQ(QSize(64, 64), picture.size());
        EXPECT_TRUE(expected.looks(picture.pixelColor(expected.probe)))
            << picture.pixelColor(expected.probe).name().toStdString();
        // The corner has to be fully transparent, or the icon would show as a square.
        EXPECT_EQ(0, picture.pixelColor(0, 0).alpha());
    }
    // The badge's triangle is white.
    EXPECT_EQ(QColor(Qt::white),
              LoadProgramIcon(kIconSpecialState).pixmap(64, 64).toImage().pixelColor(32, 38));
    // A number without a program icon gives a null icon.
    EXPECT_TRUE(LoadProgramIcon(129).isNull());
}

}  // namespace
}  // namespace rx::shell
