// The key assignment dialog on the main window: what the single-key capture takes once started,
// what OK writes for each page and entry, G tags and the macro-only form, the keyboard grab only
// while something listens, the dialog used with the keyboard alone (help, Esc, typing names and
// cycles), and that nothing stays grabbed or swallowed once the dialog is gone, also when the
// keyboard leaves while it is open.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

#include "KeyDialogDriver.h"
#include "controls/ControlId.h"
#include "korvel/korvel_sim.h"
#include "model/KeyCatalogue.h"
#include "model/KeyStore.h"
#include "platform/KeyTranslator.h"
#include "platform/StoreLocks.h"
#include "ui/main/MainWindowControlIds.h"

using namespace rx;
using namespace rx::keystest;
using test::MainWindowSession;
using test::WaitFor;
using T = model::KeyActionType;

namespace {

// One step of typing, by default a first press. `repeat` counts only for a press, since a release
// is sent without it.
struct KeyEvent {
    std::uint32_t evdev;
    bool release = false;
    bool repeat = false;
    bool startAgain = false;  // a click on the key name field first
};

// `type` and `value` are what the store holds after OK, while `listensAfter` is the capture state
// just before OK.
struct CaptureCase {
    const char* name;
    bool mouse;  // MOU chosen before typing
    std::vector<KeyEvent> events;
    T type;
    std::uint32_t value;
    bool listensAfter;
};

// The key id of a key known by its evdev code, as the capture reads it.
std::uint16_t KeyIdOfEvdev(std::uint32_t evdev) {
    // The translator takes native scan codes, so the desktop's offset is added to the evdev code
    // first. A key it has no message for gives 0.
    const auto message =
        platform::KeyMessageOfNativeScanCode(evdev + platform::kNativeScanCodeOffset, false, false);
    return message ? model::KeyIdOfKeyMessage(message->virtualKey, message->lParam) : 0;
}

}  // namespace

// Each row starts from an empty entry, starts the capture, plays its events and presses OK. In
// "one key per start" the press of 48 ends the capture, so the later press of 46 is ignored and 48
// is stored; the row after it clicks the field again before 46 and stores 46 instead. Key A is 30,
// so typing 30 on it stores Default with value 0 rather than a single key.
TEST(KeyDialogCapture, WhatTheSingleKeyPageTakesAndOkWrites) {
    // These events carry no Qt key, so the Esc, Tab, Enter and F1 rows test only the path by scan
    // code. What the dialog does with Qt's own Esc and F1 is tested in KeyDialogKeyboardUse.
    const std::vector<CaptureCase> cases = {
        {"a key on its press", false, {{48}}, T::SingleKey, 48, false},
        {"the key itself is its own function", false, {{30}, {30, true}}, T::Default, 0, false},
        {"auto-repeat of another key changes nothing",
         false,
         {{48}, {46, false, true}},
         T::SingleKey,
         48,
         false},
        {"one key per start", false, {{48}, {48, true}, {46}}, T::SingleKey, 48, false},
        {"a new start takes the next key",
         false,
         {{48}, {48, true}, {46, false, false, true}},
         T::SingleKey,
         46,
         false},
        {"Print Screen", false, {{99}, {99, true}}, T::SingleKey, 311, false},
        {"Print Screen reported by its release alone",
         false,
         {{99, true}},
         T::SingleKey,
         311,
         false},
        {"another key's release alone is not taken", false, {{48, true}}, T::Default, 0, true},
        {"an auto-repeat alone is not taken", false, {{48, false, true}}, T::Default, 0, true},
        {"a multimedia key is not taken", false, {{115}, {115, true}}, T::Default, 0, true},
        {"a key no layout table knows", false, {{0x2FF}, {0x2FF, true}}, T::Default, 0, true},
        {"Super is taken on its press", false, {{125}}, T::SingleKey, 347, false},
        {"Super on its release alone", false, {{125, true}}, T::SingleKey, 347, false},
        {"Esc", false, {{1}, {1, true}}, T::SingleKey, KeyIdOfEvdev(1), false},
        {"Tab", false, {{15}, {15, true}}, T::SingleKey, KeyIdOfEvdev(15), false},
        {"Enter", false, {{28}, {28, true}}, T::SingleKey, KeyIdOfEvdev(28), false},
        {"F1", false, {{59}, {59, true}}, T::SingleKey, KeyIdOfEvdev(59), false},
        {"the mouse list does not listen", true, {{48}, {48, true}}, T::SingleKey, 369, false},
    };
    MainWindowSession session;
    ASSERT_TRUE(session.StartWithKeyboard());
    const int profile = session.Window().State().CurrentProfile();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The store outlives each dialog run, so the entry is emptied first; otherwise a row that
        // expects Default could find the key of the row before.
        SetEntry(profile, kKeyA, {});
        ASSERT_TRUE(WithDialog(session, kButtonA, [&](ui::Vantor_DlgComposite& dialog) {
            if (c.mouse) {
                static_cast<QCheckBox*>(controls::FindControl(dialog, ui::kMouId))->click();
            }
            // Clicked in the mouse row too, to show that the field does not start listening while
            // the mouse list is chosen.
            ClickCaptureField(dialog);
            EXPECT_EQ(dialog.Capturing(), !c.mouse);
            for (const auto& e : c.events) {
                if (e.startAgain) {
                    ClickCaptureField(dialog);
                }
                e.release ? Release(e.evdev) : Press(e.evdev, e.repeat);
            }
            // Checked before OK, because closing the dialog ends the capture and would hide a key
            // that was not taken.
            EXPECT_EQ(dialog.Capturing(), c.listensAfter);
            EXPECT_TRUE(dialog.isVisible());
            // Command 1 is OK. It closes the dialog, so WithDialog finds it hidden and does not
            // cancel it.
            dialog.OnCommand(1);
        }));
        const model::KeyEntry entry = EntryOf(profile, kKeyA);
        EXPECT_EQ(entry.type, c.type);
        EXPECT_EQ(entry.value, c.value);
        // The dialog object stays with the window after it closes, so its state can still be asked
        // here.
        EXPECT_FALSE(DialogOf(session).Capturing());
    }
}

TEST(KeyDialogPages, OkWritesThePageChosenAndClearGoesBackToDefault) {
    // `before` is put in the store, `commands` are sent in order and OK follows; `after` is
    // compared as a whole entry, its parameter included.
    struct PageCase {
        const char* name;
        model::KeyEntry before;
        std::vector<int> commands;  // before OK
        model::KeyEntry after;
    };
    // Rows without commands show that opening and pressing OK keeps the entry: multimedia index 5
    // comes back as 5. The disabled row is the exception, where the type stays but the value 9
    // becomes 0. Choosing the multimedia page on an empty entry writes index 0 with no further
    // choice.
    const std::vector<PageCase> cases = {
        {"multimedia entry reopens on its index", {T::Multimedia, 0, 5}, {}, {T::Multimedia, 0, 5}},
        {"function entry reopens on its index", {T::Function, 0, 3}, {}, {T::Function, 0, 3}},
        {"multimedia page chosen", {}, {ui::kMediaPageId}, {T::Multimedia, 0, 0}},
        {"Clear on the multimedia page", {T::Multimedia, 0, 5}, {ui::kClearId}, {}},
        {"Clear of a single key", {T::SingleKey, 0, 48}, {ui::kClearId}, {}},
        {"a disabled key keeps its type", {T::Disabled, 0, 9}, {}, {T::Disabled, 0, 0}},
        {"a macro page with no macros writes Default", {}, {ui::kMacroPageId}, {}},
        {"a single key entry reopens on its key", {T::SingleKey, 0, 46}, {}, {T::SingleKey, 0, 46}},
        {"a mouse entry reopens on the mouse list",
         {T::SingleKey, 0, 354},
         {},
         {T::SingleKey, 0, 354}},
    };
    MainWindowSession session;
    ASSERT_TRUE(session.StartWithKeyboard());
    const int profile = session.Window().State().CurrentProfile();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetEntry(profile, kKeyA, c.before);
        ASSERT_TRUE(WithDialog(session, kButtonA, [&](ui::Vantor_DlgComposite& dialog) {
            for (int id : c.commands) {
                dialog.OnCommand(id);
            }
            dialog.OnCommand(1);
        }));
        EXPECT_EQ(EntryOf(profile, kKeyA), c.after);
    }
}

// The stored entry is a single key, so the dialog opens on the single-key page. Clear there leaves
// the page as it is and does not count as a change, whereas going to the macro page does. The
// dialog is left open at the end, so WithDialog cancels it and the store must still hold key 48.
TEST(KeyDialogPages, ClearMarksModifiedOnlyWhenItChangesThePage) {
    MainWindowSession session;
    ASSERT_TRUE(session.StartWithKeyboard());
    const int profile = session.Window().State().CurrentProfile();
    SetEntry(profile, kKeyA, {T::SingleKey, 0, 48});
    WithDialog(session, kButtonA, [](ui::Vantor_DlgComposite& dialog) {
        dialog.OnCommand(ui::kClearId);
        EXPECT_EQ(dialog.PendingType(), 0);
        EXPECT_FALSE(dialog.Modified());
        dialog.OnCommand(ui::kMacroPageId);
        EXPECT_TRUE(dialog.Modified());
        dialog.OnCommand(ui::kClearId);
        // Clear gives pending type 0 from the macro page as well, not just from the page the
        // dialog opened on.
        EXPECT_EQ(dialog.PendingType(), 0);
    });
    // Cancel keeps what the store had.
    EXPECT_EQ(EntryOf(profile, kKeyA), (model::KeyEntry{T::SingleKey, 0, 48}));
}

TEST(KeyDialogLook, HeadingAndPromptsAreTenPointEight) {
    MainWindowSession session;
    ASSERT_TRUE(session.StartWithKeyboard());
    ASSERT_TRUE(WithDialog(session, kButtonA, [](ui::Vantor_DlgComposite& dialog) {
        for (int id = 1199; id <= 1203; ++id) {
            SCOPED_TRACE(id);
            // QFont reports the family that was asked for, not the one the system substitutes, so
            // this holds on machines without that font too.
            const QFont font = controls::FindControl(dialog, id)->font();
            EXPECT_EQ(font.family(), QStringLiteral("Arial Unicode MS"));
            EXPECT_DOUBLE_EQ(font.pointSizeF(), 10.8);
        }
    }));
}

// The G1 button stands for a different slot in each bank: 256 in the first and 265, nine further
// on, in the second. A single key stored on it carries a tag in its parameter, 0x0301 in the first
// bank and 0x1301 in the second, where a plain key such as A has 0.
TEST(KeyDialogGKeys, TagsByBankAndTheMacroOnlyForm) {
    MainWindowSession session;
    ASSERT_TRUE(session.StartWithKeyboard());
    const int profile = session.Window().State().CurrentProfile();
    ASSERT_TRUE(WithDialog(session, kButtonG1, [](ui::Vantor_DlgComposite& dialog) {
        EXPECT_FALSE(dialog.MacroOnly());
        ClickCaptureField(dialog);
        Type(48);
        dialog.OnCommand(1);
    }));
    EXPECT_EQ(EntryOf(profile, 256), (model::KeyEntry{T::SingleKey, 0x0301, 48}));

    korvel_sim_emit_event(0x02FF);
    // The window has to take the keyboard's event first; a dialog opened too early would still
    // edit slot 256 of the first bank.
    ASSERT_TRUE(WaitFor([&] { return session.Window().GBank() == 1; }));
    ASSERT_TRUE(WithDialog(session, kButtonG1, [](ui::Vantor_DlgComposite& dialog) {
        EXPECT_EQ(dialog.TargetSlot(), 265);
        ClickCaptureField(dialog);
        Type(46);
        dialog.OnCommand(1);
    }));
    EXPECT_EQ(EntryOf(profile, 265), (model::KeyEntry{T::SingleKey, 0x1301, 46}));

    // Both buttons open the same form for slot 273. Its page is fixed to macros, so the single-key
    // page and Clear are disabled, and a macro must be added before OK for the entry to become a
    // macro.
    for (int id : {ui::kMacroButtonId, 1143}) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(WithDialog(session, id, [](ui::Vantor_DlgComposite& dialog) {
            EXPECT_TRUE(dialog.MacroOnly());
            EXPECT_EQ(dialog.PendingType(), static_cast<int>(T::Macro));
            EXPECT_FALSE(controls::FindControl(dialog, ui::kKeyPageId)->isEnabled());
            EXPECT_FALSE(controls::FindControl(dialog, ui::kClearId)->isEnabled());
            dialog.OnCommand(ui::kMacroAddId);
            dialog.OnCommand(1);
        }));
        const model::KeyEntry g9 = EntryOf(profile, 273);
        EXPECT_EQ(g9.type, T::Macro);
        EXPECT_EQ(g9.parameter, 1);  // the cycle count, not the tag
    }
}

TEST(KeyDialogRelease, NoGrabNoSwallowedKeyAfterCloseOrUnplug) {
    MainWindowSession session;
    ASSERT_TRUE(session.StartWithKeyboard());
    const int profile = session.Window().State().CurrentProfile();

    // Unplugged while recording: the window cancels the dialog.
    ASSERT_TRUE(WithDialog(session, kButtonA, [](ui::Vantor_DlgComposite& dialog) {
        dialog.OnCommand(ui::kMacroPageId);
        dialog.OnCommand(ui::kMacroAddId);
        dialog.OnCommand(ui::kRecordId);
        ASSERT_TRUE(dialog.Macros().Recording());
        // The unplugging is noticed through the event loop, which WaitFor runs here inside the
        // dialog's own modal run. The dialog closes while this function is still active, so the
        // checks after it read a hidden but living object.
        korvel_sim_set_plugged(0);
        EXPECT_TRUE(WaitFor([&] { return !dialog.isVisible(); }));
        EXPECT_FALSE(dialog.Macros().Recording());
        EXPECT_FALSE(dialog.Capturing());
        EXPECT_FALSE(dialog.HoldsKeyboardGrab());
    }));
    EXPECT_EQ(DialogOf(session).OpenCount(), 0);
    // The cancelled dialog wrote nothing, so the key still has its empty entry.
    EXPECT_EQ(EntryOf(profile, kKeyA), model::KeyEntry{});

    // Apply with the keyboard gone fails and stays available.
    session.Window().State().SetChangesPending(true);
    session.Button(ui::kApplyId).click();
    // The write runs on after the click, so the button is looked at only once the keyboard side
    // has finished.
    ASSERT_TRUE(session.WaitKeyboardIdle());
    EXPECT_TRUE(session.Button(ui::kApplyId).isEnabled());

    // Keys reach ordinary widgets again.
    QLineEdit edit;
    edit.show();
    // Application-wide event filters see this event before the line edit does. A filter left
    // behind by the dialog would swallow it and the text would stay empty. 56 is evdev code 48
    // plus the desktop's offset of 8.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, 56, 0, 0, QStringLiteral("b"));
    QApplication::sendEvent(&edit, &key);
    EXPECT_EQ(edit.text(), QStringLiteral("b"));
    // The simulator is process-wide and not part of the session, so the keyboard is plugged in
    // again for the tests that follow.
    korvel_sim_set_plugged(1);
}

TEST(KeyDialogMeter, MarksTheMacroSpaceBeforeASendDropsNamesOrIsRefused) {
    // One macro named "Macro 1" in the keyboard's 4096 bytes: 36 + 4c bytes with its name,
    // 22 + 4c without.
    struct MeterCase {
        int actions;
        model::MacroSpaceFit fit;
        std::size_t sent;
    };
    // The rows sit on both sides of each limit. 1015 actions take 36 + 4060 = 4096 bytes and just
    // fit. One more would need 4100, so the name is left out and 22 + 4064 = 4086 are sent. 1018
    // actions still fit without the name at 4094, while 1019 need 4098 and are too long; the size
    // reported then is the one without names.
    const std::vector<MeterCase> cases = {
        {0, model::MacroSpaceFit::Fits, 36},
        {1015, model::MacroSpaceFit::Fits, 4096},
        {1016, model::MacroSpaceFit::NamesLeftOut, 4086},
        {1018, model::MacroSpaceFit::NamesLeftOut, 4094},
        {1019, model::MacroSpaceFit::TooLong, 4098},
    };
    MainWindowSession session;
    ASSERT_TRUE(session.StartWithKeyboard());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.actions);
        // The dialog is left open for WithDialog to cancel, which drops the macro added here. The
        // next row depends on that, since its sizes count a single macro.
        ASSERT_TRUE(WithDialog(session, ui::kMacroButtonId, [&](ui::Vantor_DlgComposite& dialog) {
            dialog.OnCommand(ui::kMacroAddId);
            for (int i = 0; i < c.actions; ++i) {
                dialog.Macros().InsertAction({10, 30, model::KeyDirection::Press}, true, true,
                                             false);
            }
            const model::MacroSpaceUse use = dialog.Meter().Use();
            EXPECT_TRUE(dialog.Meter().isVisible());
            EXPECT_EQ(use.capacity, 4096u);
            EXPECT_EQ(use.fit, c.fit);
            EXPECT_EQ(use.SentSize(), c.sent);
            EXPECT_TRUE(dialog.Meter().Caption().contains(QString::number(c.sent)));
            EXPECT_EQ(dialog.Meter().Warning().isEmpty(), c.fit == model::MacroSpaceFit::Fits);
        }));
    }
}

TEST(KeyDialogListening, ListensOnlyAfterAStartAndHoldsTheGrabWhileAnythingListens) {
    MainWindowSession session;
    ASSERT_TRUE(session.StartWithKeyboard());
    const int profile = session.Window().State().CurrentProfile();
    // Every opening alike: the first one and the ones after it.
    for (int opening = 0; opening < 2; ++opening) {
        SCOPED_TRACE(opening);
        SetEntry(profile, kKeyA, {});
        ASSERT_TRUE(WithDialog(session, kButtonA, [](ui::Vantor_DlgComposite& dialog) {
            auto& field = *controls::FindControl(dialog, ui::kKeyNameId);
            EXPECT_FALSE(dialog.Capturing());
            EXPECT_FALSE(dialog.HoldsKeyboardGrab());
            Type(48);  // nothing listens: not taken
            EXPECT_EQ(dialog.CapturedKey(), 0);

            // Enter and Space on the focused field start it, and the field says it listens.
            for (Qt::Key start : {Qt::Key_Return, Qt::Key_Space}) {
                // keyClick sends a press and a release, so a capture that still listens afterwards
                // has not taken the starting key itself.
                QTest::keyClick(&field, start);
                EXPECT_TRUE(dialog.Capturing());
                EXPECT_TRUE(dialog.HoldsKeyboardGrab());
                // On the second round the field held the name of key 48 from the first, so an
                // empty text shows that a new start clears it.
                EXPECT_TRUE(CapturedName(dialog).isEmpty());
                EXPECT_FALSE(static_cast<QLineEdit&>(field).placeholderText().isEmpty());
                Type(48);
                EXPECT_FALSE(dialog.Capturing());
                EXPECT_FALSE(dialog.HoldsKeyboardGrab());
                EXPECT_EQ(CapturedName(dialog), QString::fromStdU16String(model::KeyName(48, 0)));
            }

            // Recording shares the grab with the capture: the first to stop keeps it held.
            dialog.OnCommand(ui::kMacroPageId);
            EXPECT_FALSE(dialog.HoldsKeyboardGrab());
            dialog.OnCommand(ui::kMacroAddId);
            dialog.OnCommand(ui::kRecordId);
            ASSERT_TRUE(dialog.Macros().Recording());
            EXPECT_TRUE(dialog.HoldsKeyboardGrab());
            // Changing the page does not stop the recording, so from the next click on both the
            // recording and the capture are listening.
            dialog.OnCommand(ui::kKeyPageId);
            ClickCaptureField(dialog);
            ASSERT_TRUE(dialog.Capturing());
            dialog.OnCommand(ui::kRecordId);  // stops the recording
            EXPECT_FALSE(dialog.Macros().Recording());
            // The recording took the grab first and stops first, yet the capture still needs it.
            // The grab may go only when the last listener ends, which is the capture on the next
            // key.
            EXPECT_TRUE(dialog.HoldsKeyboardGrab());
            Type(46);
            EXPECT_EQ(dialog.CapturedKey(), 46);
            EXPECT_FALSE(dialog.HoldsKeyboardGrab());

            // Leaving the single-key page or choosing a mouse action ends the listening.
            for (int id : {ui::kMediaPageId, ui::kMouId}) {
                dialog.OnCommand(ui::kKeyPageId);
                ClickCaptureField(dialog);
                ASSERT_TRUE(dialog.Capturing());
                // A click also toggles the check box, as a user would do it, while the page is
                // chosen by its command.
                id == ui::kMouId
                    ? static_cast<QCheckBox*>(controls::FindControl(dialog, id))->click()
                    : dialog.OnCommand(id);
                EXPECT_FALSE(dialog.Capturing());
                EXPECT_FALSE(dialog.HoldsKeyboardGrab());
            }
        }));
    }
}

TEST(KeyDialogKeyboardUse, EscClosesUnlessListeningAndF1OpensHelpUnlessRecording) {
    MainWindowSession session;
    ASSERT_TRUE(session.StartWithKeyboard());
    const int profile = session.Window().State().CurrentProfile();
    SetEntry(profile, kKeyA, {T::SingleKey, 0, 48});

    // Esc while listening is the key taken; the next Esc closes as Cancel.
    bool closedByEsc = false;
    ASSERT_TRUE(WithDialog(session, kButtonA, [&](ui::Vantor_DlgComposite& dialog) {
        ClickCaptureField(dialog);
        // The event carries Qt's Esc as well as the scan code, so the dialog could close on it;
        // the capture has to take it first.
        Type(1, Qt::Key_Escape);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.CapturedKey(), KeyIdOfEvdev(1));
        Type(1, Qt::Key_Escape);
        // Noted inside the run, because WithDialog cancels a dialog left open and it would be
        // closed afterwards either way.
        closedByEsc = !dialog.isVisible();
    }));
    EXPECT_TRUE(closedByEsc);
    EXPECT_EQ(DialogOf(session).OpenCount(), 0);
    // The Esc captured before is dropped along with the dialog, so the store still has key 48.
    EXPECT_EQ(EntryOf(profile, kKeyA), (model::KeyEntry{T::SingleKey, 0, 48}));

    // F1 opens the help page, but not while a recording or the capture takes the keys.
    test::UrlRecorder recorder;
    // File links go to the recorder instead of the desktop, so no browser opens during the test.
    QDesktopServices::setUrlHandler("file", &recorder, "Open");
    ASSERT_TRUE(WithDialog(session, kButtonA, [&](ui::Vantor_DlgComposite& dialog) {
        Type(59, Qt::Key_F1);
        // Nothing listens yet, so this first F1 opens the help. The two that follow go to the
        // capture and to the recording.
        EXPECT_EQ(recorder.opened.size(), 1);
        ClickCaptureField(dialog);
        Type(59, Qt::Key_F1);
        EXPECT_EQ(dialog.CapturedKey(), KeyIdOfEvdev(59));
        dialog.OnCommand(ui::kMacroPageId);
        dialog.OnCommand(ui::kMacroAddId);
        dialog.OnCommand(ui::kRecordId);
        Type(59, Qt::Key_F1);
        // One F1 typed gives two rows, its press and its release.
        EXPECT_EQ(dialog.Macros().ActionRows(), 2);  // recorded instead
        EXPECT_TRUE(dialog.isVisible());
    }));
    // The recorder is local to this test, so it must be unregistered before it goes out of scope.
    QDesktopServices::unsetUrlHandler("file");
    const QUrl page = QUrl::fromLocalFile(QString(RX_DIST_DIR) + "/Help/index.html");
    // Exactly one page in the list also proves that neither of the later F1 keys opened the help.
    EXPECT_EQ(recorder.opened, QList<QUrl>({page}));
}

TEST(KeyDialogKeyboardUse, TypingANameOrCyclesKeepsWhatIsTyped) {
    MainWindowSession session;
    ASSERT_TRUE(session.StartWithKeyboard());
    const int profile = session.Window().State().CurrentProfile();

    // Typed into the middle of the name: each key lands where the cursor is.
    ASSERT_TRUE(WithDialog(session, ui::kMacroButtonId, [](ui::Vantor_DlgComposite& dialog) {
        dialog.OnCommand(ui::kMacroAddId);
        QLineEdit& name =
            *static_cast<QComboBox*>(controls::FindControl(dialog, ui::kMacroListId))->lineEdit();
        const QString before = name.text();
        name.setCursorPosition(0);
        QTest::keyClicks(&name, QStringLiteral("XY"));
        EXPECT_EQ(name.text(), QStringLiteral("XY") + before);
        // If each key caused the text to be set anew, the cursor would jump to the end and Y would
        // land behind the old name, not after X.
        EXPECT_EQ(name.cursorPosition(), 2);
        // The macro takes the name with each key typed; no Return or loss of focus is needed.
        EXPECT_EQ(QString::fromStdU16String(dialog.Macros().Macro(0).Name()), name.text());
    }));

    // `whileTyping` is the field's text before Return, `finished` its text after it, and `taken`
    // the count stored by OK.
    struct CyclesCase {
        const char* typed;
        const char* whileTyping;
        const char* finished;
        std::uint16_t taken;
    };
    // Only the upper limit acts during typing: the last 0 of 300 turns the text into 255 at once.
    // Leading zeros, a lone 0 and an empty field are left alone until Return, so that typing is
    // not disturbed, and then become 7, 1 and 1.
    const std::vector<CyclesCase> cases = {{"007", "007", "7", 7},
                                           {"0", "0", "1", 1},
                                           {"", "", "1", 1},
                                           {"300", "255", "255", 255},
                                           {"25", "25", "25", 25}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        ASSERT_TRUE(WithDialog(session, ui::kMacroButtonId, [&](ui::Vantor_DlgComposite& dialog) {
            dialog.OnCommand(ui::kMacroAddId);
            auto& cycles = *static_cast<QLineEdit*>(controls::FindControl(dialog, ui::kCyclesId));
            // The field opens with a count in it, so it is emptied first. The row with nothing to
            // type then tests the empty field itself.
            cycles.selectAll();
            QTest::keyClick(&cycles, Qt::Key_Backspace);
            QTest::keyClicks(&cycles, QString::fromLatin1(c.typed));
            EXPECT_EQ(cycles.text(), QString::fromLatin1(c.whileTyping));
            QTest::keyClick(&cycles, Qt::Key_Return);
            EXPECT_EQ(cycles.text(), QString::fromLatin1(c.finished));
            // Return only finishes the field here; it must not press OK and close the dialog.
            EXPECT_TRUE(dialog.isVisible());
            dialog.OnCommand(1);
        }));
        // The closed dialog still knows the slot it edited, and for a macro entry the parameter is
        // its cycle count.
        EXPECT_EQ(EntryOf(profile, DialogOf(session).TargetSlot()).parameter, c.taken);
    }
}
