// The macro page on its own widgets and key store: typed delays and cycles, the recorder in both
// delay modes, generated names, the limits, deleting a macro keys play, and the commit rules that
// keep keys from playing a macro that took over a freed id.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <memory>

#include "lang/LanguageTables.h"
#include "model/KeyCatalogue.h"
#include "platform/AppPaths.h"
#include "platform/IniSettingsStore.h"
#include "platform/KeyTranslator.h"
#include "tests/support/MainWindowSession.h"
#include "tests/support/RecordingPrompt.h"
#include "ui/dialogs/MacroPage.h"

using namespace rx;
using T = model::KeyActionType;
using D = model::KeyDirection;

namespace {

// A key message as the capture filter hands it over, for a key known by its evdev code.
platform::KeyMessage Message(std::uint32_t evdev, bool release, bool repeat = false) {
    // The result is dereferenced without a check, so callers must pass only evdev codes the
    // translator knows.
    return *platform::KeyMessageOfNativeScanCode(evdev + platform::kNativeScanCodeOffset, release,
                                                 repeat);
}

// Plays the page's owner and holds every widget it works on. The page is built in the constructor
// body, when all members exist, including the counters declared after it that its calls back into
// the owner may touch.
struct PageFixture : ui::MacroPageOwner {
    PageFixture() {
        // The language file beside the program, as the program reads it.
        platform::SetPaths(platform::BuildPathTable(std::filesystem::path(RX_DIST_DIR) / "rx07b"));
        // The first of the seven is handed over twice, as a control of its own and as the first
        // entry of actionButtons.
        for (int i = 0; i < 7; ++i) {
            buttons.push_back(std::make_unique<controls::CPngButton>());
        }
        list.setEditable(true);
        // The settings live in a temporary folder of this fixture, so each one starts without a
        // saved delay mode and leaves nothing for the next.
        settings = std::make_unique<platform::IniSettingsStore>(
            std::filesystem::path(folder.filePath("settings.ini").toStdString()));
        std::vector<controls::CPngButton*> actionButtons;
        for (auto& b : buttons) {
            actionButtons.push_back(b.get());
        }
        page = std::make_unique<ui::MacroPage>(
            ui::MacroPage::Controls{list, actions, cycles, recordDelay, *buttons[0], add, remove,
                                    actionButtons},
            store, *settings, prompt, *this);
        page->SetUpActionList();
        // With no value saved yet this settles on mode 0 and writes "0" back, which the settings
        // test reads straight after construction.
        page->ReadRecordDelayMode();
        page->Load();
    }
    // The clock is set before the key is delivered, because the page takes the time of an event
    // from TickCount() and not from the message.
    void Record(std::uint32_t evdev, bool release, std::uint32_t at, bool repeat = false) {
        now = at;
        const auto m = Message(evdev, release, repeat);
        page->OnRecordedKey(m.virtualKey, m.lParam);
    }
    // Rows as key id, direction and delay, read back through the page so that a whole recording
    // can be compared at once.
    std::vector<std::tuple<std::uint16_t, D, std::uint32_t>> Rows() const {
        std::vector<std::tuple<std::uint16_t, D, std::uint32_t>> rows;
        for (int r = 0; r < page->ActionRows(); ++r) {
            const auto a = page->ActionAt(r);
            rows.emplace_back(a.keyId, a.direction, a.delayMs);
        }
        return rows;
    }
    // Reads the text shown in the combo box, not the name in the macro record, so the two can be
    // checked separately.
    QString Name(int i) const { return list.itemText(i); }

    int CurrentProfile() const override { return 0; }
    int Language() const override { return 0; }
    void MarkModified() override { ++modified; }
    void EnableApply() override { ++applyEnabled; }
    // The number covers profile and key together, 512 entries to a profile: key 31 of profile 1
    // arrives as 512 + 31 = 543.
    void ResetKeyPrompt(int entryNumber) override { resetPrompts.push_back(entryNumber); }
    QWidget* RecordingGrabber() override { return nullptr; }
    std::uint32_t TickCount() const override { return now; }

    // First, so that the widgets below have an application.
    QApplication& application = test::Application();
    QTemporaryDir folder;
    model::KeyStore store;
    rx::test::RecordingPrompt prompt;
    std::unique_ptr<platform::IniSettingsStore> settings;
    QComboBox list;
    controls::CReportCtrl actions;
    QLineEdit cycles;
    QCheckBox recordDelay;
    controls::CPngButton add, remove;
    std::vector<std::unique_ptr<controls::CPngButton>> buttons;
    std::unique_ptr<ui::MacroPage> page;
    std::uint32_t now = 1000;
    int modified = 0;
    int applyEnabled = 0;
    std::vector<int> resetPrompts;
};

// A macro with one cycle and no actions, enough for tests that look only at ids and names.
model::MacroRecord Stored(std::uint16_t id, const char16_t* name) {
    model::MacroRecord r;
    r.SetId(id);
    r.SetName(name);
    r.SetCycles(1);
    return r;
}

}  // namespace

TEST(MacroPageInput, TypedDelaysAndCycles) {
    struct DelayCase {
        const char* text;
        std::uint32_t delay;
        bool tooLong;
    };
    // Typed delays lose their last digit (12345 gives 12340, 9 gives 0) and stop at 40000. Exactly
    // 40000 is still accepted without the flag. A number too big for 32 bits counts as too long,
    // while text that is no number gives 0 and is not reported.
    for (const auto& c : std::vector<DelayCase>{{"12345", 12340, false},
                                                {"40000", 40000, false},
                                                {"50000", 40000, true},
                                                {"99999999999", 40000, true},
                                                {"abc", 0, false},
                                                {"", 0, false},
                                                {"9", 0, false}}) {
        bool tooLong = false;
        EXPECT_EQ(ui::TypedDelay(QString::fromLatin1(c.text), &tooLong), c.delay) << c.text;
        EXPECT_EQ(tooLong, c.tooLong) << c.text;
    }
    // Cycles are held between 1 and 255. Zero, empty text and letters all become 1, and a number
    // that overflows an int ends at 255 instead of falling back to 1.
    for (const auto& [text, cycles] : std::vector<std::pair<const char*, int>>{
             {"0", 1}, {"300", 255}, {"", 1}, {"x", 1}, {"17", 17}, {"99999999999", 255}}) {
        EXPECT_EQ(ui::TypedCycles(QString::fromLatin1(text)), cycles) << text;
    }
    // The longest delay with a key id above 255 and the release direction: 40000 does not fit a
    // signed 16-bit field and 382 does not fit a byte, so a field packed too narrowly would show
    // here.
    const model::MacroAction action{40000, 382, D::Release};
    EXPECT_EQ(ui::UnpackAction(ui::PackAction(action)), action);
}

TEST(MacroPageRecorder, DelaysByModeSingleEventKeysAndRepeats) {
    // These are key ids as the rows hold them. For the letters they equal the evdev code, but
    // Print Screen comes in as evdev 99 and is stored as 311.
    constexpr std::uint16_t A = 30, B = 48, X = 45, PrtSc = 311;
    struct RecordCase {
        const char* name;
        // 1 records the measured time between events, 0 writes a fixed 50 ms.
        int mode;
        std::vector<std::tuple<std::uint32_t, bool, std::uint32_t, bool>>
            events;  // evdev, up, at, repeat
        std::vector<std::tuple<std::uint16_t, D, std::uint32_t>> rows;
    };
    // A row's delay is the wait until the next event, so it is filled in only when that event
    // arrives and the last row stays 0. Measured, events at 1500, 1620 and 1920 give 120, 300 and
    // 0; fixed, the same events give 50, 50 and 0.
    const std::vector<RecordCase> cases = {
        {"measured",
         1,
         {{30, false, 1500, false}, {30, true, 1620, false}, {48, false, 1920, false}},
         {{A, D::Press, 120}, {A, D::Release, 300}, {B, D::Press, 0}}},
        {"fixed",
         0,
         {{30, false, 1500, false}, {30, true, 1620, false}, {48, false, 1920, false}},
         {{A, D::Press, 50}, {A, D::Release, 50}, {B, D::Press, 0}}},
        {"held key records once",
         1,
         {{30, false, 1100, false},
          {30, false, 1200, true},
          {30, false, 1300, true},
          {30, true, 1400, false}},
         {{A, D::Press, 300}, {A, D::Release, 0}}},
        {"Print Screen gets its press",
         1,
         {{45, false, 1100, false}, {99, true, 1400, false}},
         {{X, D::Press, 2}, {PrtSc, D::Press, 300}, {PrtSc, D::Release, 0}}},
        {"Print Screen delivered as press and release records one of each",
         1,
         {{45, false, 1100, false}, {99, false, 1300, false}, {99, true, 1400, false}},
         {{X, D::Press, 2}, {PrtSc, D::Press, 300}, {PrtSc, D::Release, 0}}},
    };
    // Both Print Screen cases expect the same rows, because the pair is made from the release. The
    // time since X, 1400 - 1100 = 300, goes to the press of Print Screen and X keeps 2. If the
    // press at 1300 were recorded as well, there would be an extra row and other delays.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PageFixture f;
        // The click toggles the mode, so it is made only when the fixture's starting mode is not
        // the one wanted.
        if (f.page->RecordDelayMode() != c.mode) {
            f.page->RecordDelayClicked();
        }
        f.page->Add();
        f.page->ToggleRecording();
        ASSERT_TRUE(f.page->Recording());
        for (const auto& [evdev, up, at, repeat] : c.events) {
            f.Record(evdev, up, at, repeat);
        }
        f.page->StopRecording();
        EXPECT_EQ(f.Rows(), c.rows);
    }
}

TEST(MacroPageLimits, TwoThousandActionsHundredMacrosLongNames) {
    PageFixture f;
    f.page->Add();
    f.page->ToggleRecording();
    // Even steps press and odd steps release, so the events form proper pairs. The 2001st, a
    // press, is over the limit and must leave no row.
    for (int i = 0; i < 2001; ++i) {
        f.Record(30, i % 2 == 1, 2000 + i);
    }
    f.page->StopRecording();
    EXPECT_EQ(f.page->ActionRows(), 2000);

    // Starts at 1 because one macro already exists; 99 more reach the limit of 100 without any
    // message.
    for (int i = 1; i < 100; ++i) {
        f.page->Add();
    }
    EXPECT_EQ(f.page->MacroCount(), 100);
    EXPECT_TRUE(f.prompt.Texts().empty());
    // The 101st is refused: the count stays and one box names the limit.
    f.page->Add();
    EXPECT_EQ(f.page->MacroCount(), 100);
    ASSERT_EQ(f.prompt.Texts().size(), 1u);
    EXPECT_NE(f.prompt.Texts()[0].find(u"100"), std::u16string::npos);

    // Renames the macro added last, which is the current one. Its 300 characters must be cut to
    // the maximum by the time the name is in the store.
    f.page->Renamed(QString(300, QLatin1Char('n')));
    EXPECT_EQ(f.page->Commit(), 1);
    EXPECT_EQ(f.store.Macros().back().Name().size(), model::kMacroNameMaxChars);
    EXPECT_EQ(f.store.Macros()[0].ActionCount(), 2000u);
}

TEST(MacroPageNames, GeneratedNamesSkipTakenPrefixes) {
    PageFixture f;
    // The prefix comes from the language file, so the expected names follow whatever text it
    // holds.
    const std::u16string prefix = skin::LoadText(u"MACRO_NEW_PREFIX", 0);
    f.page->Add();
    f.page->Add();
    EXPECT_EQ(f.Name(0).toStdU16String(), prefix + u"1");
    EXPECT_EQ(f.Name(1).toStdU16String(), prefix + u"2");
    f.page->Add();
    EXPECT_EQ(f.Name(2).toStdU16String(), prefix + u"3");

    // A list opened with "P10": the counter starts again, and P1 is taken by P10.
    ASSERT_EQ(f.store.SetMacros({Stored(1, (prefix + u"10").c_str())}), 1);
    f.page->Load();
    f.page->Show(true, 0);
    // The counter is returned by reference and can be set back. The next name tried is then prefix
    // + "1", which is refused because "10" starts with it, so the new macro gets "2".
    ui::MacroNameCounter() = 0;
    f.page->Add();
    EXPECT_EQ(f.Name(1).toStdU16String(), prefix + u"2");
    EXPECT_EQ(f.page->Macro(1).Id(), 2);
}

TEST(MacroPageCommit, KeysNeverPlayAMacroThatTookOverAFreedId) {
    PageFixture f;
    ASSERT_EQ(f.store.SetMacros({Stored(1, u"one"), Stored(2, u"two"), Stored(3, u"three")}), 1);
    // The last field is the macro id the key plays; 0 stands for the first macro in the list.
    f.store.SetEntry(0, 30, {T::Macro, 1, 3});  // plays "three"
    f.store.SetEntry(1, 31, {T::Macro, 1, 3});  // another profile
    f.store.SetEntry(0, 32, {T::Macro, 1, 0});  // "the first macro"
    f.store.SetEntry(0, 33, {T::Macro, 1, 2});  // untouched
    f.page->Load();
    f.page->Show(true, 3);
    ASSERT_EQ(f.page->CurrentMacroId(), 3);

    // Deleting a macro keys play asks first; the default answer keeps it.
    f.page->Delete();
    ASSERT_EQ(f.prompt.Texts().size(), 1u);
    EXPECT_EQ(f.prompt.Requests()[0].defaultButton, platform::PromptAnswer::No);
    EXPECT_EQ(f.page->MacroCount(), 3);

    // Without keys playing it, the new macro goes without a question; then id 3 is reused.
    f.store.SetEntry(0, 30, {});
    f.store.SetEntry(1, 31, {});
    // Must come before the keys are pointed at id 3 again, or the delete would ask its question
    // and keep the macro.
    f.page->Delete();
    EXPECT_EQ(f.page->MacroCount(), 2);
    // The store's keys now name an id that the page's list no longer holds; the macro added next
    // takes it over.
    f.store.SetEntry(0, 30, {T::Macro, 1, 3});
    f.store.SetEntry(1, 31, {T::Macro, 1, 3});
    f.page->Add();
    EXPECT_EQ(f.page->Macro(2).Id(), 3);

    // The store ends up with a macro 3 again, yet both keys that named the old one go back to the
    // default, in the current profile and in the other.
    EXPECT_EQ(f.page->Commit(), 1);
    EXPECT_EQ(f.store.Entry(0, 30).type, T::Default);
    EXPECT_EQ(f.store.Entry(1, 31).type, T::Default);
    // The commit turns "the first macro" into that macro's real id, 1.
    EXPECT_EQ(f.store.Entry(0, 32), (model::KeyEntry{T::Macro, 1, 1}));
    EXPECT_EQ(f.store.Entry(0, 33), (model::KeyEntry{T::Macro, 1, 2}));
    // Only the two reset keys are reported to the owner, as entry numbers; keys 32 and 33 cause no
    // prompt.
    EXPECT_EQ(f.resetPrompts, (std::vector<int>{30, 512 + 31}));
    EXPECT_GT(f.applyEnabled, 0);
    ASSERT_EQ(f.store.Macros().size(), 3u);
    // After the commit the new macro is an ordinary one: keys may play it.
    f.store.SetEntry(0, 30, {T::Macro, 1, 3});
    // Loading again makes id 3 one the page read from the store, not one it handed out, so this
    // commit leaves the key alone.
    f.page->Load();
    EXPECT_EQ(f.page->Commit(), 1);
    EXPECT_EQ(f.store.Entry(0, 30).type, T::Macro);
}

TEST(MacroPageSettings, RecordDelayModeIsKeptPerLanguageText) {
    PageFixture f;
    const auto key = platform::AppSettingsKey(u"PROFILES");
    // The value is stored under the label text of the language in use, so the test has to look up
    // the same text to find it.
    const auto name = skin::LoadText(u"MACRO_ACTION_RECORD_DELAY", 0);
    EXPECT_EQ(f.settings->ReadString(key, name), std::optional<std::u16string>(u"0"));
    // One click goes from 0 to 1, and is saved and shown in the check box at once, without a
    // commit.
    f.page->RecordDelayClicked();
    EXPECT_EQ(f.settings->ReadString(key, name), std::optional<std::u16string>(u"1"));
    EXPECT_TRUE(f.recordDelay.isChecked());
    // A value other than 0 or 1 is read as 0, and the file is corrected at the same time.
    ASSERT_EQ(f.settings->WriteString(key, name, u"7"), 1);
    f.page->ReadRecordDelayMode();
    EXPECT_EQ(f.page->RecordDelayMode(), 0);
    EXPECT_EQ(f.settings->ReadString(key, name), std::optional<std::u16string>(u"0"));
}

TEST(MacroPageCells, DelayKeyAndDirectionEditedInPlace) {
    PageFixture f;
    f.page->Add();
    f.page->InsertAction({0, 30, D::Press}, true, false, false);
    f.page->InsertAction({0, 30, D::Release}, true, false, false);
    // Recording is switched on so that the first edit below can show that it switches it off.
    f.page->ToggleRecording();

    struct DelayEdit {
        const char* typed;
        std::uint32_t stored;
        // Message boxes shown since the fixture was made, not for this edit alone.
        std::size_t boxes;
    };
    for (const auto& c : std::vector<DelayEdit>{{"12345", 12340, 0}, {"50000", 40000, 1}}) {
        // Column 2 holds the delay, column 0 the key and column 1 the direction.
        ASSERT_EQ(f.actions.StartEdit(0, 2), 1);
        EXPECT_FALSE(f.page->Recording());  // editing a delay stops the recorder
        f.actions.EditBox()->setText(QString::fromLatin1(c.typed));
        f.actions.EndEdit(true);
        EXPECT_EQ(f.page->ActionAt(0).delayMs, c.stored) << c.typed;
        // The cell must show the delay as stored, 12340 and not the typed 12345.
        EXPECT_EQ(f.actions.GetItemText(0, 2), QString::number(c.stored));
        EXPECT_EQ(f.prompt.Texts().size(), c.boxes);
    }

    f.actions.StartEdit(1, 0);
    // The choice box exists only while a key or direction cell is being edited; it is null again
    // after EndEdit.
    ASSERT_NE(f.page->CellChoice(), nullptr);
    EXPECT_EQ(f.page->CellChoice()->count(), 106);
    // Positions in the choice list are not key ids, so both reading and setting the choice go
    // through ListPositionOfKeyId.
    EXPECT_EQ(f.page->CellChoice()->currentIndex(), model::ListPositionOfKeyId(30));
    f.page->CellChoice()->setCurrentIndex(model::ListPositionOfKeyId(48));
    f.actions.EndEdit(true);
    EXPECT_EQ(f.page->CellChoice(), nullptr);
    // Only the key changes; the row keeps its delay and its direction.
    EXPECT_EQ(f.page->ActionAt(1), (model::MacroAction{0, 48, D::Release}));

    f.actions.StartEdit(1, 1);
    ASSERT_NE(f.page->CellChoice(), nullptr);
    // Position 0 is Press.
    f.page->CellChoice()->setCurrentIndex(0);
    f.actions.EndEdit(false);  // cancelled: nothing changes
    EXPECT_EQ(f.page->ActionAt(1).direction, D::Release);
    f.actions.StartEdit(1, 1);
    f.page->CellChoice()->setCurrentIndex(0);
    f.actions.EndEdit(true);
    EXPECT_EQ(f.page->ActionAt(1).direction, D::Press);
}

TEST(MacroPageRows, MovesDeleteAndClearWithItsQuestion) {
    struct MoveCase {
        int command;
        int selected;
        std::vector<std::uint16_t> keys;  // the rows' keys afterwards
    };
    // Each case starts from rows 30, 31, 32. Moving row 2 to the top gives 32, 30, 31 and keeps
    // the order of the others. Up on the first row and down on the last change nothing.
    const std::vector<MoveCase> cases = {
        {ui::kActionTopId, 2, {32, 30, 31}},  {ui::kActionUpId, 2, {30, 32, 31}},
        {ui::kActionDownId, 0, {31, 30, 32}}, {ui::kActionBottomId, 0, {31, 32, 30}},
        {ui::kActionUpId, 0, {30, 31, 32}},   {ui::kActionDownId, 2, {30, 31, 32}},
        {ui::kActionDeleteId, 1, {30, 32}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        PageFixture f;
        f.page->Add();
        for (std::uint16_t key : {30, 31, 32}) {
            f.page->InsertAction({10, key, D::Press}, true, false, false);
        }
        f.actions.SetItemStates(c.selected, controls::CReportCtrl::kSelected);
        // Adding the macro and its rows may already have marked the dialog modified, so only a
        // rise from here counts. It is expected even for the two moves that leave the order as it
        // was.
        const int before = f.modified;
        c.command == ui::kActionDeleteId ? f.page->DeleteAction() : f.page->MoveAction(c.command);
        std::vector<std::uint16_t> keys;
        for (int r = 0; r < f.page->ActionRows(); ++r) {
            keys.push_back(f.page->ActionAt(r).keyId);
        }
        EXPECT_EQ(keys, c.keys);
        EXPECT_GT(f.modified, before);
    }

    // Clearing asks first; the default answer keeps the rows, and an empty list asks nothing.
    PageFixture f;
    f.page->Add();
    f.page->ClearActions();
    EXPECT_TRUE(f.prompt.Texts().empty());
    f.page->InsertAction({10, 30, D::Press}, true, false, false);
    f.page->ClearActions();
    ASSERT_EQ(f.prompt.Requests().size(), 1u);
    EXPECT_EQ(f.prompt.Requests()[0].buttons, platform::PromptButtons::YesNo);
    EXPECT_EQ(f.page->ActionRows(), 1);
}

TEST(MacroPageNames, TypingANameIntoAnEmptyListMakesAMacro) {
    PageFixture f;
    // With no macro to rename, the typed name makes one with id 1 and selects it.
    f.page->Renamed(QStringLiteral("Sprint"));
    ASSERT_EQ(f.page->MacroCount(), 1);
    EXPECT_EQ(f.page->CurrentMacro(), 0);
    EXPECT_EQ(f.page->Macro(0).Name(), u"Sprint");
    EXPECT_EQ(f.page->Macro(0).Id(), 1);
    // Now there is a current macro, so the same call renames it. The list shows the new name at
    // once, the store only after the commit.
    f.page->Renamed(QStringLiteral("Run"));
    EXPECT_EQ(f.Name(0), QStringLiteral("Run"));
    EXPECT_EQ(f.page->Commit(), 1);
    EXPECT_EQ(f.store.Macros()[0].Name(), u"Run");
}
