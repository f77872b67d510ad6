// The main window in-process on the simulated keyboard: the start as a user sees it, the key
// prompts on the keyboard picture, colour-pick mode, the flip state, the keyboard filter, the
// closing sequence and messages that must change nothing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <map>
#include <mutex>
#include <vector>

#include "controls/ControlId.h"
#include "korvel/korvel_sim.h"
#include "lang/LanguageTables.h"
#include "model/KeyCatalogue.h"
#include "model/KeyStore.h"
#include "model/LedLayout.h"
#include "platform/Autostart.h"
#include "platform/SettingsStore.h"
#include "platform/StoreLocks.h"
#include "shell/CAboutDlg.h"
#include "tests/support/MainWindowSession.h"
#include "ui/dialogs/Vantor_DlgComposite.h"
#include "ui/host/WindowState.h"
#include "ui/main/MainWindowControlIds.h"
#include "ui/main/MainWindowMessages.h"

using namespace rx;
using test::EntryOf;
using test::MainWindowSession;
using test::Pump;
using test::SetEntry;
using test::Text;
using test::WaitFor;

namespace {

// Three numberings meet in these tests. Key values such as 30 index the assignments in a profile
// page and also name the key an entry sends; button ids such as 1058 find the control; button
// positions such as 0 index the colour-pick flags. So the button for A is 1058, its assignment
// sits in entry 30 and its flag in entry 0.
constexpr std::uint16_t kKeyA = 30;
constexpr std::uint16_t kKeyB = 48;
constexpr int kButtonA = 1058;  // button position 0
constexpr int kButtonG4 = 1003;
// Used before checks that something did not happen. There is no condition to wait for in that
// case, so the test lets events run for this long and then looks.
constexpr int kSettleMs = 300;

QString KeyName(std::uint16_t key) {
    return QString::fromStdU16String(model::KeyName(key, 0));
}

// The two ways the window stops showing while the program goes on behind the tray icon.
struct WayToLeave {
    const char* how;
    std::function<void()> leave;
};
// The functions hold the window by reference, so the list must not outlive it. The loops below
// walk the returned temporary directly, which the range-for keeps alive until the loop ends.
std::vector<WayToLeave> WaysToLeave(ui::CVantorDlg& window) {
    return {{"minimised", [&window] { window.showMinimized(); }},
            {"hidden", [&window] { window.hide(); }}};
}

}  // namespace

// The window opens by itself once, at the start. Unplugging closes it, and plugging in again
// changes the tray icon but leaves the window closed until the user asks for it.
TEST(MainWindowStart, OpensOnceWhenTheKeyboardIsFoundAndFollowsItsPresence) {
    MainWindowSession session;
    session.Start();
    // Start() by itself must not show the window; that happens later, while WaitFor below is
    // waiting.
    EXPECT_FALSE(session.Window().isVisible());
    EXPECT_EQ(session.Shows(), 0);

    ASSERT_TRUE(WaitFor([&] { return session.Window().isVisible(); }));
    EXPECT_TRUE(session.Window().WindowReady());
    EXPECT_TRUE(session.Area().shown);
    EXPECT_EQ(session.Tray().CurrentIcon(), rx::kIconKeyboard);
    EXPECT_EQ(session.Area().tip, Text(u"KEYBOARD_TRAY_DESC"));
    EXPECT_EQ(session.Window().windowTitle(), Text(u"MAIN_CAPTION"));
    EXPECT_EQ(session.Button(ui::kCloseId).TooltipText(), Text(u"MAIN_CLOSE_PROMPT"));
    EXPECT_EQ(session.Button(ui::kBrandLinkId).TooltipText(), "https://example.com/rx07b");
    EXPECT_TRUE(session.Button(ui::kMakerLinkId).TooltipText().startsWith("https://"));

    korvel_sim_set_plugged(0);
    ASSERT_TRUE(WaitFor([&] { return session.Tray().CurrentIcon() == rx::kIconNoKeyboard; }));
    EXPECT_TRUE(WaitFor([&] { return !session.Window().isVisible(); }));

    // Opening while the keyboard is away only says so.
    EXPECT_EQ(session.Send(rx::kOpenMessage, rx::kOpenTag), 1);
    ASSERT_EQ(session.Prompts().Texts().size(), 1u);
    EXPECT_EQ(QString::fromStdU16String(session.Prompts().Texts()[0]),
              Text(u"MAIN_NO_DEVICE_PROMPT"));
    EXPECT_TRUE(session.Prompts().Captions()[0].empty());
    EXPECT_FALSE(session.Window().isVisible());

    korvel_sim_set_plugged(1);
    ASSERT_TRUE(WaitFor([&] { return session.Tray().CurrentIcon() == rx::kIconKeyboard; }));
    Pump(kSettleMs);
    EXPECT_FALSE(session.Window().isVisible());
    // The count still covers just the opening at the start, so the returning keyboard did not show
    // the window even for a moment.
    EXPECT_EQ(session.Shows(), 1);

    // Now the window opens on request.
    session.Window().OnCommand(rx::kTrayOpenCommand);
    EXPECT_TRUE(session.Window().isVisible());
    // Still the one prompt from the attempt without a keyboard: opening with the keyboard present
    // must not add another.
    EXPECT_EQ(session.Prompts().Texts().size(), 1u);
}

// Two separate reasons to stay closed: the /Start switch with the keyboard present, and a start
// without a keyboard that is plugged in afterwards. Both end with the keyboard icon in the tray
// and no window ever shown.
TEST(MainWindowStart, StaysClosedWithStartSwitchOrWithoutKeyboard) {
    const struct {
        QStringList arguments;
        bool plugged;
    } cases[] = {{{"/Start"}, true}, {{}, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString() + (c.plugged ? " plugged" : " unplugged"));
        MainWindowSession session(c.arguments);
        // Set before Start(), so that the search for the keyboard at the start already meets this
        // state.
        korvel_sim_set_plugged(c.plugged ? 1 : 0);
        session.Start();
        ASSERT_TRUE(WaitFor([&] { return session.Window().WindowReady(); }));
        // The icon is checked after a pause to prove that the start really ended without a
        // keyboard. Only then is it plugged in, which makes it a late arrival and not part of the
        // start.
        if (!c.plugged) {
            Pump(kSettleMs);
            EXPECT_EQ(session.Tray().CurrentIcon(), rx::kIconNoKeyboard);
            korvel_sim_set_plugged(1);
        }
        ASSERT_TRUE(WaitFor([&] { return session.Tray().CurrentIcon() == rx::kIconKeyboard; }));
        Pump(kSettleMs);
        EXPECT_FALSE(session.Window().isVisible());
        EXPECT_EQ(session.Shows(), 0);
    }
}

// Behind the tray the window holds neither its decoded background, its icon nor the key dialog; the
// background is read again as the window paints and given back whenever it stops showing, and the
// face painted from it stays the same.
TEST(MainWindowStart, BackgroundIsDecodedOnlyWhileTheWindowShows) {
    MainWindowSession session({"/Start"});
    ASSERT_TRUE(session.StartWithKeyboard());
    ui::CVantorDlg& window = session.Window();
    ASSERT_FALSE(window.isVisible());
    EXPECT_TRUE(window.Background().isNull());
    EXPECT_TRUE(window.windowIcon().isNull());
    EXPECT_EQ(window.findChild<ui::Vantor_DlgComposite*>(), nullptr);

    window.OnCommand(rx::kTrayOpenCommand);
    ASSERT_TRUE(window.isVisible());
    // grab() makes the window paint, and painting is what reads the background in. The check that
    // the background is present therefore has to come after it.
    const QImage face = window.grab().toImage();
    EXPECT_FALSE(window.Background().isNull());
    EXPECT_FALSE(window.windowIcon().isNull());
    for (const auto& [how, leave] : WaysToLeave(window)) {
        SCOPED_TRACE(how);
        // Checked at once: the offscreen platform keeps painting a minimised window.
        leave();
        EXPECT_TRUE(window.Background().isNull());
        window.OnCommand(rx::kTrayOpenCommand);
        ASSERT_TRUE(window.isVisible());
        // Compares the whole picture pixel by pixel, so a background that was read again
        // differently, or not at all, shows up here.
        EXPECT_EQ(window.grab().toImage(), face);
    }
}

// The lighting panel's pictures too are held only while the window shows; its pictures show the
// same again when it comes back.
TEST(MainWindowStart, LightingPicturesAreHeldOnlyWhileTheWindowShows) {
    MainWindowSession session({"/Start"});
    ASSERT_TRUE(session.StartWithKeyboard());
    ui::CVantorDlg& window = session.Window();
    const int ids[] = {ui::kLightingSwitchId, ui::kProgressPictureId};
    // Gives a null image both for a label without a picture and for an id that no label has. The
    // checks for a picture after opening prove that the labels exist, which gives the null checks
    // their meaning.
    const auto picture = [&](int id) {
        for (const QLabel* label : window.findChildren<QLabel*>()) {
            if (controls::ControlIdOf(*label) == id) {
                return label->pixmap().toImage();
            }
        }
        return QImage();
    };
    for (int id : ids) {
        EXPECT_TRUE(picture(id).isNull()) << id;
    }

    window.OnCommand(rx::kTrayOpenCommand);
    ASSERT_TRUE(window.isVisible());
    // The pictures from the first opening serve as the reference for each later return, after
    // minimising as well as after hiding.
    std::map<int, QImage> shown;
    for (int id : ids) {
        shown[id] = picture(id);
        EXPECT_FALSE(shown[id].isNull()) << id;
    }
    for (const auto& [how, leave] : WaysToLeave(window)) {
        SCOPED_TRACE(how);
        leave();
        for (int id : ids) {
            EXPECT_TRUE(picture(id).isNull()) << id;
        }
        window.OnCommand(rx::kTrayOpenCommand);
        ASSERT_TRUE(window.isVisible());
        for (int id : ids) {
            EXPECT_EQ(picture(id), shown[id]) << id;
        }
    }
}

// Behind the tray no control carries a style sheet: each would hold its style-sheet rules for good.
TEST(MainWindowStart, NoControlCarriesAStyleSheet) {
    MainWindowSession session({"/Start"});
    ASSERT_TRUE(session.StartWithKeyboard());
    // The application's own style sheet is checked separately, because a widget's styleSheet()
    // reports just what was set on that widget.
    EXPECT_TRUE(qApp->styleSheet().isEmpty());
    for (const QWidget* control : session.Window().findChildren<QWidget*>()) {
        EXPECT_TRUE(control->styleSheet().isEmpty())
            << controls::ControlIdOf(*control) << " " << control->metaObject()->className();
    }
}

TEST(MainWindowStart, KeyboardPulledOutDuringStartLeavesTheWindowClosed) {
    MainWindowSession session;
    session.Start();
    // Pulled out straight after Start() and before any waiting, so the loss falls between the
    // beginning of the start and the moment the window is ready. The window must still become
    // ready, but stay closed.
    korvel_sim_set_plugged(0);
    ASSERT_TRUE(WaitFor([&] { return session.Window().WindowReady(); }));
    Pump(kSettleMs);
    EXPECT_EQ(session.Tray().CurrentIcon(), rx::kIconNoKeyboard);
    EXPECT_FALSE(session.Window().isVisible());
}

// The button menu as shown by the menu button: the texts of its items (separators left out) and
// the item with `text`, if any.
struct ShownButtonMenu {
    QStringList texts;
    QAction* item(const QString& text) const {
        for (QAction* action : menu->actions()) {
            if (action->text() == text) {
                return action;
            }
        }
        return nullptr;
    }
    QMenu* menu = nullptr;
};

// The menu is found as the active popup right after the command, which works because the command
// returns with the menu still open. With no popup, or one that is not a menu, the result has a
// null menu and no texts. Callers close the menu before showing it again.
ShownButtonMenu ShowButtonMenu(MainWindowSession& session) {
    session.Window().OnCommand(ui::kMenuButtonId);
    ShownButtonMenu shown;
    shown.menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (shown.menu) {
        for (const QAction* action : shown.menu->actions()) {
            if (!action->isSeparator()) {
                shown.texts << action->text();
            }
        }
    }
    return shown;
}

// Without a notification area the tray menu's About and "Start at login" are in the button menu,
// and leave it once a notification area appears and shows the icon.
TEST(MainWindowTray, ButtonMenuHoldsTheTrayOnlyItemsWhileNoIconIsShown) {
    MainWindowSession session;
    // Must be set before the start, so that the tray icon finds no place to go from the beginning.
    session.Area().exists = false;
    ASSERT_TRUE(session.StartWithKeyboard());
    EXPECT_FALSE(session.Tray().IsEnabled());

    const QString about = Text(u"MENU_22");
    const QString autostart = Text(u"MENU_AUTOSTART");
    ShownButtonMenu shown = ShowButtonMenu(session);
    ASSERT_NE(shown.menu, nullptr);
    // The order counts as well: the four regular items come first, then the two taken over from
    // the tray menu.
    EXPECT_EQ(shown.texts, (QStringList{Text(u"MENU_1"), Text(u"MENU_2"), Text(u"MENU_FIRMWARE"),
                                        Text(u"MENU_RULES"), autostart, about}));
    // Shown again, it holds them once.
    shown.menu->close();
    shown = ShowButtonMenu(session);
    EXPECT_EQ(shown.texts.count(about), 1);
    EXPECT_FALSE(shown.item(autostart)->isChecked());

    // trigger() runs the item's action without closing the menu, so About can be triggered from
    // the same showing. The new check mark is looked for in the next showing.
    shown.item(autostart)->trigger();
    EXPECT_TRUE(platform::IsAutostartOn());
    shown.item(about)->trigger();
    ASSERT_NE(shell::CAboutDlg::Instance(), nullptr);
    EXPECT_TRUE(shell::CAboutDlg::Instance()->isVisible());
    shell::CAboutDlg::CloseAbout();
    shown.menu->close();
    shown = ShowButtonMenu(session);
    EXPECT_TRUE(shown.item(autostart)->isChecked());
    shown.menu->close();

    session.Area().exists = true;
    session.Area().LookAgain();
    EXPECT_TRUE(session.Area().shown);
    shown = ShowButtonMenu(session);
    EXPECT_EQ(shown.texts, (QStringList{Text(u"MENU_1"), Text(u"MENU_2"), Text(u"MENU_FIRMWARE"),
                                        Text(u"MENU_RULES")}));
    shown.menu->close();
}

TEST(MainWindowKeys, AssignedKeysAreMarkedAndNamedInTheirPrompts) {
    MainWindowSession session;
    ASSERT_TRUE(session.StartWithKeyboard());
    const int page = session.Window().State().CurrentProfile();
    SetEntry(page, kKeyA, {model::KeyActionType::SingleKey, 0, kKeyB, 0, 0});
    // The entry was set without going through the window, so the buttons are made to read the
    // entries again before their marks and prompts are checked.
    session.Window().RefreshKeyPrompts();

    const controls::CPngButton& a = session.Button(kButtonA);
    EXPECT_TRUE(a.IsSelected());
    // The prompt consists of the key's own name, the "set" text, the text for the kind of action,
    // the name of the key it sends, and a closing bracket added at the end.
    EXPECT_EQ(a.TooltipText(), KeyName(kKeyA) + Text(u"KEY_PROMPT_SET") +
                                   Text(u"KEY_PROMPT_SINGLE") + KeyName(kKeyB) + ")");
    const controls::CPngButton& b = session.Button(1075);  // B, not assigned
    EXPECT_FALSE(b.IsSelected());
    EXPECT_EQ(b.TooltipText(), KeyName(kKeyB));
}

TEST(MainWindowKeys, SecondGBankShowsItsOwnSlotsAndResetKeepsTheOtherBank) {
    MainWindowSession session;
    ASSERT_TRUE(session.StartWithKeyboard());
    const int page = session.Window().State().CurrentProfile();
    // The G slots start at 256 and each bank takes nine of them. G4 is the fourth button, so it
    // has 256 + 3 = 259 in the first bank and 256 + 9 + 3 = 268 in the second.
    SetEntry(page, 259, {model::KeyActionType::SingleKey, 0x0304, kKeyB, 0, 0});  // G4, bank 1
    SetEntry(page, 268, {model::KeyActionType::Function, 0x1304, 2, 0, 0});       // G4, bank 2
    SetEntry(page, kKeyA, {model::KeyActionType::Disabled, 0, 0, 0, 0});
    // The bank indicator is disabled: what it draws must still follow the bank.
    controls::CPngButton& indicator = session.Button(ui::kBankIndicatorId);
    // LastSurface() tells what was painted last, so the indicator has to be painted before each
    // look at it. The faces are compared by address: the same state must give the same surface
    // object.
    indicator.grab();
    const skin::StateSurface* firstBankFace = indicator.LastSurface();

    // The same event switches to the second bank here and back to the first at the end of the
    // test. It is handled later in the event loop, hence the waits after it.
    korvel_sim_emit_event(0x02FF);
    ASSERT_TRUE(WaitFor([&] { return indicator.IsSelected(); }));
    // Banks count from 0, so 1 is the second bank.
    ASSERT_EQ(session.Window().GBank(), 1);
    indicator.grab();
    EXPECT_NE(indicator.LastSurface(), firstBankFace);
    ASSERT_TRUE(WaitFor([&] { return session.Button(kButtonG4).text() == "B4"; }));
    EXPECT_EQ(session.Button(1140).text(), "");  // G6

    session.Window().RefreshKeyPrompts();
    const controls::CPngButton& g4 = session.Button(kButtonG4);
    EXPECT_TRUE(g4.IsSelected());
    // The text comes from slot 268, not 259: a function instead of a single key. The function
    // number counts from 0 and the texts from 1, so 2 in the entry gives FUNC_KEY_DESC3.
    EXPECT_EQ(g4.TooltipText(), "G4" + Text(u"KEY_PROMPT_SET") + Text(u"KEY_PROMPT_FUNCTION") +
                                    Text(u"FUNC_KEY_DESC3") + ")");

    // Clears the ordinary keys and the G slots of the bank being shown. Slot 259 belongs to the
    // other bank and must survive, otherwise a user would lose assignments that are not on screen.
    session.Window().Prompts().ResetAllAssignments();
    session.Window().Grid().ForEachButton([&](controls::CPngButton& button) {
        EXPECT_FALSE(button.IsSelected()) << button.TooltipText().toStdString();
    });
    // Without an assignment the prompt falls back to the bare name, with none of the "set" text
    // left over.
    EXPECT_EQ(session.Button(kButtonG4).TooltipText(), "G4");
    EXPECT_EQ(session.Button(kButtonA).TooltipText(), KeyName(kKeyA));
    EXPECT_EQ(EntryOf(page, 268), model::KeyEntry{});
    EXPECT_EQ(EntryOf(page, kKeyA), model::KeyEntry{});
    EXPECT_EQ(EntryOf(page, 259).type, model::KeyActionType::SingleKey);
    EXPECT_EQ(EntryOf(page, 259).parameter, 0x0304);
    // A reset is an edit like any other: it waits for Apply, which is why that button becomes
    // enabled.
    EXPECT_TRUE(session.Window().State().ChangesPending());
    EXPECT_TRUE(session.Button(ui::kApplyId).isEnabled());

    // Back in the first bank the G buttons show that bank's entries again.
    korvel_sim_emit_event(0x02FF);
    ASSERT_TRUE(WaitFor([&] { return session.Button(kButtonG4).text() == "A4"; }));
    // No refresh is called this time. The bank switch itself has to bring the mark back, from slot
    // 259 that the reset left alone.
    EXPECT_TRUE(session.Button(kButtonG4).IsSelected());
    indicator.grab();
    EXPECT_EQ(indicator.LastSurface(), firstBankFace);
}

TEST(MainWindowKeys, ColourPickClicksToggleTheSelectionFlagOnly) {
    MainWindowSession session;
    ASSERT_TRUE(session.StartWithKeyboard());
    const int page = session.Window().State().CurrentProfile();
    EXPECT_FALSE(session.Button(ui::kApplyId).isEnabled());
    const model::KeyEntry slotA{model::KeyActionType::SingleKey, 0, kKeyB, 7, 0};
    SetEntry(page, kKeyA, slotA);
    // The flag lives in the entry at the button's position, 0 for A, while the assignment lives in
    // entry 30. The test watches both, since a click in one mode must not disturb what belongs to
    // the other.
    const model::KeyEntry before = EntryOf(page, 0);

    // Outside the mode a click opens the assignment dialog; cancelled, it changes nothing.
    QTimer::singleShot(0, [] {
        if (QWidget* dialog = QApplication::activeModalWidget()) {
            dialog->close();
        }
    });
    session.Button(kButtonA).click();
    EXPECT_EQ(EntryOf(page, 0), before);
    EXPECT_FALSE(session.Window().State().ChangesPending());

    session.Button(ui::kColourPickSwitchId).click();
    ASSERT_TRUE(session.Window().State().ColourPickMode());
    EXPECT_EQ(session.Button(ui::kColourPickSwitchId).text(), Text(u"MAIN_SWITCH_COLOR_TEXT"));

    session.Button(kButtonA).click();
    // Written relative to the earlier value, so it holds whichever way the flag started: 0 becomes
    // 1, and the second click brings back 0.
    EXPECT_EQ(EntryOf(page, 0).toggle, before.toggle == 0 ? 1u : 0u);
    EXPECT_TRUE(session.Button(ui::kApplyId).isEnabled());
    session.Button(kButtonA).click();
    EXPECT_EQ(EntryOf(page, 0), before);
    EXPECT_EQ(EntryOf(page, kKeyA), slotA);

    // A G button keeps its flag in its own slot, not in a key's entry.
    session.Button(1000).click();
    EXPECT_EQ(EntryOf(page, 256).toggle, 1u);
    EXPECT_EQ(EntryOf(page, 0), before);

    // A G-bank switch in the mode shows the new bank's flags on the G buttons, and back.
    controls::CPngButton& g1 = session.Button(1000);
    g1.grab();
    // Painted with the flag set by the click above, so this is the face of a selected button. In
    // the second bank G1 has a different slot, which was not clicked, and must look different.
    const skin::StateSurface* selectedFace = g1.LastSurface();
    korvel_sim_emit_event(0x02FF);
    ASSERT_TRUE(WaitFor([&] { return g1.text() == "B1"; }));
    g1.grab();
    EXPECT_NE(g1.LastSurface(), selectedFace);
    korvel_sim_emit_event(0x02FF);
    ASSERT_TRUE(WaitFor([&] { return g1.text() == "A1"; }));
    g1.grab();
    EXPECT_EQ(g1.LastSurface(), selectedFace);

    session.Button(ui::kColourPickSwitchId).click();
    EXPECT_FALSE(session.Window().State().ColourPickMode());
    EXPECT_EQ(session.Button(ui::kColourPickSwitchId).text(), Text(u"MAIN_SWITCH_FUNCTION_TEXT"));
}

TEST(MainWindowKeys, ProfileChangedOnTheKeyboardShowsThatProfile) {
    MainWindowSession session;
    ASSERT_TRUE(session.StartWithKeyboard());
    ASSERT_TRUE(session.Button(ui::kFirstProfileButtonId).IsSelected());
    const std::uint8_t profile = 2;
    // The simulated keyboard keeps its current profile in this byte. It is written first, because
    // the event below merely announces a change and the window then takes the number from the
    // keyboard.
    korvel_sim_write_area(KORVEL_SIM_AREA_SETTINGS, 10, &profile, 1);
    session.Button(ui::kColourPickSwitchId).click();
    // This entry is in profile 2, so the mark on A checked at the end shows that the buttons were
    // filled from the new profile.
    SetEntry(2, kKeyA, {model::KeyActionType::Disabled, 0, 0, 0, 0});
    session.Window().State().SetChangesPending(
        true);  // an edit waits for Apply, and Yes applies it
    // The answer has to be queued before the event, because the question comes up while the event
    // is being handled.
    session.Prompts().QueueAnswers({platform::PromptAnswer::Yes});
    korvel_sim_emit_event(0x0403);
    ASSERT_TRUE(WaitFor([&] { return session.Window().State().CurrentProfile() == 2; }));
    // The switch to the keyboard's profile asks about the pending edit first; applied, it stays.
    ASSERT_TRUE(WaitFor([&] {
        const auto texts = session.Prompts().Texts();
        return !texts.empty() &&
               QString::fromStdU16String(texts.back()) == Text(u"PROFILE_SELECT_PROMPT");
    }));
    // Yes starts writing to the keyboard, so the buttons are checked once that work has finished.
    ASSERT_TRUE(session.WaitKeyboardIdle());
    // The profile buttons have consecutive ids, so profile 2 is two after the first.
    EXPECT_TRUE(session.Button(ui::kFirstProfileButtonId + 2).IsSelected());
    EXPECT_FALSE(session.Button(ui::kFirstProfileButtonId).IsSelected());
    // Changing the profile also ends colour-pick mode, which was switched on above.
    EXPECT_FALSE(session.Window().State().ColourPickMode());
    EXPECT_TRUE(session.Button(kButtonA).IsSelected());
}

TEST(MainWindowKeys, KeyLookFramesEveryLitKeyAndResetClearsFramesAndMarks) {
    MainWindowSession session;
    ASSERT_TRUE(session.StartWithKeyboard());
    SetEntry(session.Window().State().CurrentProfile(), kKeyA,
             {model::KeyActionType::Disabled, 0, 0, 0, 0});
    session.Window().RefreshKeyPrompts();
    session.Window().RefreshKeyLook();
    ui::KeyGrid& grid = session.Window().Grid();
    // Goes through every key position, since some have no LED. Those must stay without a frame,
    // while the others start at the value 50.
    for (int position = 0; position < model::kKeyButtonCount; ++position) {
        const bool lit = model::HasLed(model::LedOfButton(position));
        EXPECT_EQ(grid.Key(position).HasFrame(), lit) << "position " << position;
        if (lit) {
            EXPECT_EQ(grid.Key(position).FrameValue(), 50);
        }
    }
    EXPECT_TRUE(grid.G(0).HasFrame());
    EXPECT_TRUE(grid.Fn().HasFrame());
    ASSERT_TRUE(session.Button(kButtonA).IsSelected());

    // Takes away the selection marks along with the frames, including the mark that the assignment
    // gave to A.
    session.Window().ResetKeyFrames();
    grid.ForEachButton([](controls::CPngButton& button) {
        EXPECT_FALSE(button.HasFrame());
        EXPECT_FALSE(button.IsSelected());
    });
}

// Each row pairs one field with its setter and getter, where false stands for the value a new
// state already has. For the profile, which is a number, true means 2 and false means 0. A new
// field needs a row here to be covered.
TEST(MainWindowState, WindowStateAnnouncesEachChangeOnceAndNoRepeatedValue) {
    using Field = ui::WindowState::Field;
    struct Case {
        Field field;
        std::function<void(ui::WindowState&, bool)> set;
        std::function<bool(const ui::WindowState&)> get;
    };
    const Case cases[] = {
        {Field::CurrentProfile, [](auto& s, bool on) { s.SetCurrentProfile(on ? 2 : 0); },
         [](const auto& s) { return s.CurrentProfile() == 2; }},
        {Field::ChangesPending, [](auto& s, bool on) { s.SetChangesPending(on); },
         [](const auto& s) { return s.ChangesPending(); }},
        {Field::ColourPickMode, [](auto& s, bool on) { s.SetColourPickMode(on); },
         [](const auto& s) { return s.ColourPickMode(); }},
        {Field::LightingEditMode, [](auto& s, bool on) { s.SetLightingEditMode(on); },
         [](const auto& s) { return s.LightingEditMode(); }},
        {Field::KeyboardBusy, [](auto& s, bool on) { s.SetKeyboardBusy(on); },
         [](const auto& s) { return s.KeyboardBusy(); }},
        {Field::KeyDialogOpen, [](auto& s, bool on) { s.SetKeyDialogOpen(on); },
         [](const auto& s) { return s.KeyDialogOpen(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.field));
        ui::WindowState state;
        std::vector<Field> heard;
        // The signal arrives while the setter is still running, so the list can be checked right
        // after each call without waiting for events.
        QObject::connect(&state, &ui::WindowState::Changed,
                         [&heard](Field field) { heard.push_back(field); });
        c.set(state, false);
        EXPECT_TRUE(heard.empty());
        c.set(state, true);
        c.set(state, true);
        EXPECT_TRUE(c.get(state));
        c.set(state, false);
        EXPECT_FALSE(c.get(state));
        // Four calls, two announcements: setting the starting value and repeating true are silent,
        // while the changes to true and back to false are each heard once.
        EXPECT_EQ(heard, (std::vector<Field>{c.field, c.field}));
    }
}

TEST(MainWindowState, FlipStateIsStoredAndAppliedAtTheNextStart) {
    // Declared before both sessions, so the folder with the shared settings file is removed after
    // they are gone.
    QTemporaryDir folder;
    const std::filesystem::path settings = folder.filePath("settings.ini").toStdString();
    {
        // This session ends with the block, before the second is created, as when the program is
        // closed and started again. The settings file is all that links the two.
        MainWindowSession session({}, settings);
        ASSERT_TRUE(session.StartWithKeyboard());
        EXPECT_EQ(session.Window().FlipState(), 0);
        EXPECT_TRUE(session.Button(ui::kFlipKeyIds[0]).isEnabled());  // F1
        EXPECT_FALSE(session.Button(ui::kFlipSpareIds[0]).isEnabled());
        session.Button(ui::kFlipFirstId).click();
        EXPECT_EQ(session.Window().FlipState(), 1);
        // Flipping swaps which set of buttons can be used: the F keys go off and the spare buttons
        // come on, index by index.
        EXPECT_FALSE(session.Button(ui::kFlipKeyIds[0]).isEnabled());
        EXPECT_TRUE(session.Button(ui::kFlipSpareIds[0]).isEnabled());
        // The choice is already in the settings while the program is still running; it does not
        // wait for the shutdown.
        EXPECT_EQ(platform::Settings().ReadString(platform::AppSettingsKey(u"PROFILES"), u"Flip"),
                  u"1");
    }
    MainWindowSession again({}, settings);
    ASSERT_TRUE(again.StartWithKeyboard());
    EXPECT_EQ(again.Window().FlipState(), 1);
    EXPECT_FALSE(again.Button(ui::kFlipKeyIds[3]).isEnabled());  // F4
    again.Button(ui::kFlipSecondId).click();
    EXPECT_EQ(again.Window().FlipState(), 0);
    EXPECT_TRUE(again.Button(ui::kFlipKeyIds[3]).isEnabled());
}

TEST(MainWindowInput, EnterAndEscDoNotCloseTheWindow) {
    MainWindowSession session;
    ASSERT_TRUE(session.StartWithKeyboard());
    ASSERT_TRUE(WaitFor([&] { return session.Window().isVisible(); }));
    for (int key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        // Sent to the window itself, so the result does not depend on which control has the focus.
        // Press and release are both sent, as a close could hang on either.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        QCoreApplication::sendEvent(&session.Window(), &press);
        QCoreApplication::sendEvent(&session.Window(), &release);
    }
    // Leaves time for a close that was merely queued by the keys to take effect before the checks.
    Pump(50);
    EXPECT_TRUE(session.Window().isVisible());
    EXPECT_FALSE(session.RunEnded());
    EXPECT_TRUE(session.Area().shown);
}

TEST(MainWindowInput, HelpButtonAndF1OpenTheHelpPage) {
    MainWindowSession session;
    ASSERT_TRUE(session.StartWithKeyboard());
    test::UrlRecorder recorder;
    // Catches file addresses so that no browser opens. The recorder is a local object, so the
    // handler is removed again before it goes out of scope, and nothing between the two calls can
    // leave the test early.
    QDesktopServices::setUrlHandler("file", &recorder, "Open");
    session.Button(ui::kHelpId).click();
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QCoreApplication::sendEvent(&session.Window(), &f1);
    QDesktopServices::unsetUrlHandler("file");
    const QUrl page = QUrl::fromLocalFile(QString(RX_DIST_DIR) + "/Help/index.html");
    // The page is expected exactly twice, once for the button and once for F1, so a missing or a
    // doubled opening both fail.
    EXPECT_EQ(recorder.opened, QList<QUrl>({page, page}));
}

TEST(MainWindowClosing, EveryExitRunsTheShutdown) {
    const struct {
        const char* name;
        std::function<void(MainWindowSession&)> exit;
    } cases[] = {
        {"close button", [](MainWindowSession& s) { s.Button(ui::kCloseId).click(); }},
        {"tray exit",
         [](MainWindowSession& s) { s.Send(rx::kCommandMessage, rx::kTrayExitCommand); }},
        {"menu exit", [](MainWindowSession& s) { s.Window().OnCommand(ui::kCommandMenuExit); }},
        {"KILL", [](MainWindowSession& s) { s.Send(rx::kKillMessage, rx::kKillTag); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each way out gets a session of its own, because an exit ends the run for good.
        MainWindowSession session;
        ASSERT_TRUE(session.StartWithKeyboard());
        ASSERT_TRUE(WaitFor([&] { return session.Window().isVisible(); }));
        // Puts something into the key store, so that the check for an empty entry after the exit
        // proves that the shutdown cleared it.
        SetEntry(0, kKeyA, {model::KeyActionType::Disabled, 0, 0, 0, 0});
        c.exit(session);
        // Checked without waiting: the whole shutdown has to be done by the time the exit call
        // returns.
        EXPECT_TRUE(session.RunEnded());
        EXPECT_FALSE(session.Window().isVisible());
        EXPECT_FALSE(session.Area().shown);
        EXPECT_FALSE(session.Tray().IsEnabled());
        EXPECT_EQ(EntryOf(0, kKeyA), model::KeyEntry{});
        // Nothing is handled any more.
        EXPECT_EQ(session.Send(rx::kOpenMessage, rx::kOpenTag), 0);
    }
}

TEST(MainWindowMessages, WrongTagsBadLanguagesAndEarlyMessagesChangeNothing) {
    MainWindowSession session;
    // Before the window exists nothing is handled.
    for (std::uint32_t message :
         {rx::kInitMessage, rx::kProfileMessage, rx::kKeyboardGoneMessage, rx::kOpenMessage}) {
        EXPECT_EQ(session.Send(message, 0), 0);
    }
    // The close command also counts as too early here and must not end a run that has not begun.
    session.Window().OnCommand(ui::kCloseId);
    EXPECT_FALSE(session.RunEnded());

    ASSERT_TRUE(session.StartWithKeyboard());
    ASSERT_TRUE(WaitFor([&] { return session.Window().isVisible(); }));
    // These messages carry a tag that must match before they are acted on. Several rows use the
    // valid tag of another message, so accepting any known tag would fail as well.
    const struct {
        std::uint32_t message;
        std::uint64_t wrongTag;
    } wrong[] = {
        {rx::kInitMessage, rx::kKillTag},  {rx::kKillMessage, rx::kOpenTag},
        {rx::kOpenMessage, rx::kKillTag},  {rx::kProfileMessage, 0},
        {rx::kGBankMessage, rx::kInitTag}, {rx::kLanguageMessage, 0x474E414C},
    };
    for (const auto& w : wrong) {
        EXPECT_EQ(session.Send(w.message, w.wrongTag), 0) << std::hex << w.message;
    }
    EXPECT_TRUE(session.Window().isVisible());
    EXPECT_FALSE(session.RunEnded());

    // A language index above 3 reads as language 0.
    session.Button(1135).setText("stale");
    // The message counts as handled, with 1, although 7 is out of range: a correct tag with a bad
    // index falls back instead of being turned down.
    EXPECT_EQ(session.Send(rx::kLanguageMessage, rx::kLanguageTag, 7), 1);
    EXPECT_EQ(session.Button(1135).text(),
              QString::fromStdU16String(skin::LoadText(u"PROFILE_1", 0)));
    EXPECT_EQ(session.Button(ui::kApplyId).text(), Text(u"PROFILE_APPLY"));

    // The keyboard-gone and slider messages take any wParam; a slider the panel does not have
    // writes nothing.
    EXPECT_EQ(session.Send(rx::kKeyboardGoneMessage, 0x1234), 1);
    // Emptied just before the slider message, so that commands sent earlier, during the start for
    // example, do not count.
    korvel_sim_clear_command_log();
    EXPECT_EQ(session.Send(rx::kSliderMessage, 0x1234, 5), 1);
    EXPECT_EQ(korvel_sim_command_count(), 0);
    EXPECT_FALSE(session.RunEnded());
}
