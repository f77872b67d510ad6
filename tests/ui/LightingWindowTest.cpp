// The lighting panel inside the main window on the simulated keyboard: the lighting switch with the
// preview it runs, what the panel's controls write, painting keys in the user-colour mode, and
// keyboards and files that do not say what they should.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "controls/CSkinColorBtn.h"
#include "controls/ColourPalettePopup.h"
#include "controls/ControlId.h"
#include "korvel/korvel_sim.h"
#include "lang/LanguageTables.h"
#include "model/LightingColour.h"
#include "model/LightingRecord.h"
#include "model/LightingSettings.h"
#include "model/LightingSwitch.h"
#include "model/UserColourFile.h"
#include "platform/AppPaths.h"
#include "platform/qt/ColorRef.h"
#include "tests/support/MainWindowSession.h"
#include "ui/main/LightingPanel.h"
#include "ui/main/MainWindowMessages.h"

using namespace rx;
using test::MainWindowSession;
using test::Pump;
using test::WaitFor;

namespace {

using Bytes = std::vector<std::uint8_t>;
using Frames = std::vector<std::optional<std::uint32_t>>;

constexpr int kModeColourId = 1155;
constexpr int kModeMulticolourId = 1156;
constexpr int kStillColourId = 1152;
constexpr int kRedBoxId = 1208;
constexpr int kSecondColourId = 1160;
constexpr int kBaseColourId = 1162;
constexpr int kToolSecondColourId = 1164;
constexpr int kToolBaseColourId = 1165;
constexpr int kUserSetListId = 1198;
constexpr int kButtonA = 1058;   // LED 31
constexpr int kButtonF1 = 1010;  // no LED
constexpr int kLedA = 31;
// Mostly the time in which something must not happen, such as a further frame or a report. A
// shorter wait would not make those checks fail, it would only make them weaker.
constexpr int kSettleMs = 300;

// Every control the panel shows or hides by mode.
const std::vector<int> kModeControls{1146, 1172, 1178, 1166, 1179, 1148, 1149, 1150, 1154, 1155,
                                     1173, 1156, 1151, 1152, 1175, 1176, 1194, 1195, 1196, 1197,
                                     1159, 1160, 1161, 1162, 1163, 1164, 1165, 1198};

// The list is filled up with zeros to its full length, so modes from an earlier call cannot remain
// behind a shorter list. An empty list therefore writes zeros throughout.
void OfferModes(Bytes modes) {
    modes.resize(model::kSettingsModeCount);
    korvel_sim_write_area(KORVEL_SIM_AREA_SETTINGS, model::kSettingsModesOffset, modes.data(),
                          static_cast<std::uint32_t>(modes.size()));
}

// Profile 0's lighting record on the keyboard.
Bytes Record() {
    // One record is 42 bytes long. The direct read adds nothing to the command log, which the
    // tests that expect no command depend on.
    Bytes record(42);
    korvel_sim_read_area(KORVEL_SIM_AREA_LIGHTING, 0, record.data(), 42);
    return record;
}

// The offset counts from the start of profile 0's record; for another profile the caller adds 42
// bytes per profile.
void SetRecordByte(std::uint32_t offset, std::uint8_t value) {
    korvel_sim_write_area(KORVEL_SIM_AREA_LIGHTING, offset, &value, 1);
}

// The three profiles' lighting records on the keyboard.
Bytes Records() {
    // The records lie one after another, so profile 1 starts at byte 42 and profile 2 at byte 84.
    Bytes records(3 * 42);
    korvel_sim_read_area(KORVEL_SIM_AREA_LIGHTING, 0, records.data(), 3 * 42);
    return records;
}

// Profile 0's multicolour flag and colour on the keyboard (offsets 4 to 7).
Bytes ColourFields() {
    const Bytes record = Record();
    // The end is exclusive, so four bytes come back: the flag, then red, green and blue. {0, 12,
    // 34, 56} is multicolour off with the colour 12, 34, 56.
    return Bytes(record.begin() + 4, record.begin() + 8);
}

// Profile 0's per-key colour of an LED on the keyboard.
model::Colour KeyboardKeyColour(int led) {
    std::uint8_t rgb[3]{};
    // Each LED takes three bytes, so LED 31 starts at byte 93.
    korvel_sim_read_area(KORVEL_SIM_AREA_KEY_COLOURS, static_cast<std::uint32_t>(led * 3), rgb, 3);
    return model::RgbColour(rgb[0], rgb[1], rgb[2]);
}

// The report rate the four buttons mark; -1 unless exactly one is marked.
int ReportRateShown(MainWindowSession& session) {
    int shown = -1;
    for (int rate = 0; rate < static_cast<int>(ui::kReportRateIds.size()); ++rate) {
        if (session.Button(ui::kReportRateIds[rate]).IsSelected()) {
            // A second mark ends the search at once. With rates 1 and 3 marked, shown is already 1
            // when rate 3 is reached, and the result is -1 instead of either rate.
            if (shown >= 0) {
                return -1;
            }
            shown = rate;
        }
    }
    return shown;
}

// Returns the command byte of each logged report in the order sent. The tests look for 3 (reading
// the settings block), 4 (selecting a profile) and 6 (writing lighting). Clear the log just before
// the action under test, or earlier traffic is counted too.
Bytes CommandsSent() {
    Bytes commands;
    for (int i = 0; i < korvel_sim_command_count(); ++i) {
        std::uint8_t report[KORVEL_SIM_REPORT_SIZE];
        korvel_sim_command_report(static_cast<std::uint32_t>(i), report);
        commands.push_back(report[3]);
    }
    return commands;
}

// Drives a main window session through its commands, controls and pop-ups, and reads back what the
// keys and the settings file show. Each object starts a session of its own, so a test that builds
// one inside its loop begins each case afresh. Check Started() or SwitchedOn() before using the
// rest.
class LightingWindow {
  public:
    explicit LightingWindow(const Bytes& modes = {1, 2, 4, 6, 12, 17, 20}) {
        // The session member already exists here but has not been started, so the first load finds
        // these modes.
        OfferModes(modes);
        // The result is kept for the test to check, because a fatal googletest assertion cannot be
        // used in a constructor.
        started_ = session_.StartWithKeyboard();
    }

    bool Started() const { return started_; }
    MainWindowSession& Session() { return session_; }
    ui::CVantorDlg& Window() { return session_.Window(); }
    // The id must belong to a control of this window, because the result is dereferenced directly.
    // List and ColourButton also rely on the caller for the control's type, as they cast without
    // checking it.
    QWidget& Control(int id) { return *controls::FindControl(Window(), id); }
    QComboBox& List(int id) { return static_cast<QComboBox&>(Control(id)); }

    // Turning the switch on selects the profile on the keyboard first: waits for that write.
    void ClickSwitch() {
        Window().OnCommand(ui::kLightingSwitchId);
        session_.WaitKeyboardIdle();
    }
    // Started with the keyboard, then the lighting switch turned on.
    bool SwitchedOn() {
        if (!started_) {
            return false;
        }
        ClickSwitch();
        // The state is read back after the click, so a switch that did not go on makes the calling
        // test stop.
        return Window().State().LightingEditMode();
    }
    bool ChooseMode(int mode) {
        QComboBox& list = List(ui::kModeListId);
        // The entry is found by its text because a mode number is not a list position: mode 12
        // cannot be at index 12 in a list of seven. A mode that is not offered gives -1 and leaves
        // the list untouched.
        const int index = list.findText(QString::fromStdU16String(
            skin::LoadModeText(QString::number(mode).toStdU16String(), 0)));
        if (index < 0) {
            return false;
        }
        list.setCurrentIndex(index);
        // Qt emits activated only when a user makes the choice, not from setCurrentIndex, so the
        // signal is sent by hand.
        emit list.activated(index);
        return true;
    }
    controls::CSkinColorBtn& ColourButton(int id) {
        return static_cast<controls::CSkinColorBtn&>(Control(id));
    }
    // A click on the colour button, then on its pop-up's "other" entry, whose colour dialog
    // answers `colour` (nullopt: cancelled).
    void ChooseOther(int buttonId, std::optional<model::Colour> colour) {
        // The answer has to be in place before the clicks, since the dialog asks for it while the
        // click on "other" is still being handled.
        session_.Prompts().SetColourAnswer(colour);
        controls::CSkinColorBtn& button = ColourButton(buttonId);
        button.click();
        // A failed assertion leaves only this method; the test that called it goes on.
        ASSERT_NE(button.Popup(), nullptr);
        auto* other = button.Popup()->findChild<QPushButton*>(QStringLiteral("other"));
        ASSERT_NE(other, nullptr);
        other->click();
    }
    void ChooseColour(int buttonId, model::Colour colour) { ChooseOther(buttonId, colour); }
    // isHidden tells whether the control itself was hidden, whereas isVisible would also be false
    // for a control whose window is not on the screen. The ids come back in the order of
    // kModeControls, and expected lists must use that order.
    std::vector<int> ShownModeControls() {
        std::vector<int> shown;
        for (int id : kModeControls) {
            if (!Control(id).isHidden()) {
                shown.push_back(id);
            }
        }
        return shown;
    }
    // Takes the frame colour of each button in grid order, nullopt where there is none. Two such
    // lists can be compared directly: any key that gained, lost or changed its frame makes them
    // differ.
    Frames KeyFrames() {
        Frames frames;
        Window().Grid().ForEachButton([&](controls::CPngButton& button) {
            frames.push_back(button.HasFrame() ? std::optional(button.FrameColour())
                                               : std::nullopt);
        });
        return frames;
    }
    bool AnyFrame() {
        for (const auto& frame : KeyFrames()) {
            if (frame) {
                return true;
            }
        }
        return false;
    }
    // Reads the settings file, not the window's state, so a test can tell a stored switch from one
    // that is only shown.
    bool SwitchStored() { return model::ReadLightingSwitch(platform::Paths().perUserSettingsFile); }

  private:
    MainWindowSession session_;
    bool started_ = false;
};

}  // namespace

TEST(LightingSwitch, RunsThePreviewOnlyWhileOnAndSwitchesTheProfileFirst) {
    LightingWindow lighting;
    ASSERT_TRUE(lighting.Started());
    ui::CVantorDlg& window = lighting.Window();
    EXPECT_FALSE(window.State().LightingEditMode());
    EXPECT_FALSE(window.Timers().IsRunning(kPreviewTimer));
    EXPECT_TRUE(lighting.ShownModeControls().empty());

    // Pending edits are asked about; the declining answer drops them.
    window.State().SetChangesPending(true);
    // Cleared after the start, so the profile selection looked for below can only come from the
    // click.
    korvel_sim_clear_command_log();
    lighting.ClickSwitch();
    ASSERT_EQ(lighting.Session().Prompts().Texts().size(), 1u);
    EXPECT_EQ(QString::fromStdU16String(lighting.Session().Prompts().Texts()[0]),
              test::Text(u"PROFILE_SELECT_PROMPT"));
    EXPECT_FALSE(window.State().ChangesPending());
    const Bytes commands = CommandsSent();
    EXPECT_NE(std::find(commands.begin(), commands.end(), 4), commands.end());  // profile selected

    ASSERT_TRUE(window.State().LightingEditMode());
    EXPECT_TRUE(window.Timers().IsRunning(kPreviewTimer));
    EXPECT_TRUE(lighting.SwitchStored());
    EXPECT_FALSE(lighting.ShownModeControls().empty());
    // Mode 1 with its own colour cycle moves from tick to tick.
    ASSERT_TRUE(WaitFor([&] { return lighting.AnyFrame(); }));
    // Taken once a frame is there, so the next wait is for a change between drawn states and not
    // for the first drawing.
    const Frames first = lighting.KeyFrames();
    ASSERT_TRUE(WaitFor([&] { return lighting.KeyFrames() != first; }));
    // The preview reaches only the screen.
    korvel_sim_clear_command_log();
    Pump(kSettleMs);
    EXPECT_EQ(korvel_sim_command_count(), 0);

    lighting.ClickSwitch();
    EXPECT_FALSE(window.State().LightingEditMode());
    EXPECT_FALSE(window.Timers().IsRunning(kPreviewTimer));
    EXPECT_FALSE(lighting.SwitchStored());
    EXPECT_TRUE(lighting.ShownModeControls().empty());
    EXPECT_FALSE(lighting.AnyFrame());
    // A tick already on its way when the timer stopped could still draw, so the frames are checked
    // again after a wait.
    Pump(kSettleMs);
    EXPECT_FALSE(lighting.AnyFrame());
}

TEST(LightingSwitch, PreviewSleepsWhileTheWindowCannotBeSeen) {
    LightingWindow lighting;
    ASSERT_TRUE(lighting.SwitchedOn());
    ui::CVantorDlg& window = lighting.Window();
    const struct {
        const char* name;
        // Pointers to QWidget members convert to pointers to members of the derived window, so one
        // loop can take both ways.
        void (ui::CVantorDlg::*hideIt)();
        void (ui::CVantorDlg::*showIt)();
    } ways[] = {{"hidden", &QWidget::hide, &QWidget::show},
                {"minimised", &QWidget::showMinimized, &QWidget::showNormal}};
    for (const auto& way : ways) {
        ASSERT_TRUE(window.Timers().IsRunning(kPreviewTimer)) << way.name;
        (window.*way.hideIt)();
        // Checked without waiting: the timer has to be stopped by the time hide or showMinimized
        // returns, and running again by the time the window is shown.
        EXPECT_FALSE(window.Timers().IsRunning(kPreviewTimer)) << way.name;
        (window.*way.showIt)();
        EXPECT_TRUE(window.Timers().IsRunning(kPreviewTimer)) << way.name;
        // Seen again, the preview moves on.
        const Frames shown = lighting.KeyFrames();
        EXPECT_TRUE(WaitFor([&] { return lighting.KeyFrames() != shown; })) << way.name;
    }
}

TEST(LightingSwitch, PreviewTicksRepaintNoKeyButtonAndTheScreenShowsTheirFrames) {
    LightingWindow lighting;
    ASSERT_TRUE(lighting.SwitchedOn());
    ui::CVantorDlg& window = lighting.Window();
    ASSERT_TRUE(WaitFor([&] { return lighting.AnyFrame(); }));
    // Lets the painting caused by switching on finish before the counting starts; otherwise it
    // would be taken for painting caused by ticks.
    Pump(kSettleMs);
    int keyPaints = 0;
    window.Grid().ForEachButton([&](controls::CPngButton& button) {
        button.SetDrawCallback([&](controls::CPngButton&, int) { ++keyPaints; });
    });
    for (int tick = 0; tick < 3; ++tick) {
        // Taken anew in each round, so the loop ends only after three separate changes of the
        // frames.
        const Frames before = lighting.KeyFrames();
        ASSERT_TRUE(WaitFor([&] { return lighting.KeyFrames() != before; })) << tick;
    }
    // With the timer stopped, the frames the buttons hold can no longer move ahead of the picture
    // taken below. The events are then processed so that outstanding repaints are counted and
    // reach the screen.
    window.Timers().Kill(kPreviewTimer);
    QCoreApplication::processEvents();
    EXPECT_EQ(keyPaints, 0);

    // This reads what is on the screen. QWidget::grab would have the widgets paint themselves
    // again and so could not show whether the frames were really there.
    const QImage screen = window.screen()->grabWindow(window.winId()).toImage();
    int framed = 0;
    window.Grid().ForEachButton([&](controls::CPngButton& button) {
        if (button.HasFrame()) {
            ++framed;
            // The geometry is in the coordinates of the button's parent, while the picture starts
            // at the window's corner. The lookup relies on both having the same origin and on one
            // picture pixel per unit.
            const QRect area = button.geometry();
            // QRect::bottomRight is already the last point inside: a button at x 10 with width 20
            // gives 29. One less is sampled, 28, so nothing is asked of the last column and row.
            for (const QPoint& edge : {area.topLeft(), area.bottomRight() - QPoint(1, 1)}) {
                EXPECT_EQ(screen.pixel(edge), platform::ColorOfColorRef(button.FrameColour()).rgb())
                    << button.objectName().toStdString();
            }
        }
    });
    // Without this the test would pass if no button had a frame, since the loop would then compare
    // nothing.
    EXPECT_GT(framed, 0);
}

TEST(LightingSwitch, KeyboardProfileChangeSwitchesItOff) {
    LightingWindow lighting;
    ASSERT_TRUE(lighting.SwitchedOn());

    const std::uint8_t profile = 1;
    // The new profile is stored before the event is raised, so that the window finds it when the
    // event makes it look.
    korvel_sim_write_area(KORVEL_SIM_AREA_SETTINGS, model::kSettingsActiveProfileOffset, &profile,
                          1);
    korvel_sim_emit_event(0x0403);
    // The event is not handled within the call that raises it, hence the wait. The checks below
    // need none, as they belong to the same switching off.
    ASSERT_TRUE(WaitFor([&] { return !lighting.Window().State().LightingEditMode(); }));
    EXPECT_FALSE(lighting.Window().Timers().IsRunning(kPreviewTimer));
    EXPECT_FALSE(lighting.SwitchStored());
    EXPECT_FALSE(lighting.AnyFrame());
    EXPECT_TRUE(lighting.ShownModeControls().empty());
}

TEST(LightingSwitch, UnwritableSettingTellsTheUserAndKeepsTheSwitch) {
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on ? "switching off" : "switching on");
        LightingWindow lighting;
        // Switching on stores the setting as well, so this has to be done while the file can still
        // be written.
        ASSERT_TRUE(on ? lighting.SwitchedOn() : lighting.Started());
        // A folder where the settings file belongs: the switch's setting cannot be written.
        const std::filesystem::path settings = platform::Paths().perUserSettingsFile;
        // The file has to go first, because a directory cannot be created under a name that is
        // taken. Removing a file that is not there only returns false.
        std::filesystem::remove(settings);
        ASSERT_TRUE(std::filesystem::create_directory(settings));
        // Only the messages added by the click count, whatever was told before it.
        const std::size_t told = lighting.Session().Prompts().Texts().size();
        lighting.ClickSwitch();
        const auto texts = lighting.Session().Prompts().Texts();
        ASSERT_EQ(texts.size(), told + 1);
        EXPECT_EQ(QString::fromStdU16String(texts.back()),
                  test::Text(u"LIGHTING_SWITCH_SAVE_FAILED"));
        // The state has to stay as it was before the click: still off after a failed switching on,
        // still on after a failed switching off. The controls follow the same rule.
        EXPECT_EQ(lighting.Window().State().LightingEditMode(), on);
        EXPECT_EQ(lighting.ShownModeControls().empty(), !on);
        // Removes the empty folder again, which leaves the path free for the settings file.
        std::filesystem::remove(settings);
    }
}

TEST(LightingSwitch, RefusedReselectionOfTheKeyboardsOwnProfileIsNoFailedProfileChange) {
    struct Case {
        const char* what;
        std::function<void()> fault;
    };
    const Case cases[] = {
        {"a send refused by the library", [] { korvel_sim_fault_refuse_send(1); }},
        {"a report refused three times", [] { korvel_sim_fault_status(0xFE, 3); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LightingWindow lighting;
        ASSERT_TRUE(lighting.Started());
        // Set only after the start, because the start talks to the keyboard too and would use up
        // the fault before the click.
        c.fault();
        lighting.ClickSwitch();
        EXPECT_TRUE(lighting.Session().Prompts().Texts().empty());
        EXPECT_TRUE(lighting.Window().State().LightingEditMode());
    }
}

TEST(LightingPanelInWindow, ReportRateButtonsFollowEveryReload) {
    LightingWindow lighting;
    ASSERT_TRUE(lighting.Started());
    ASSERT_EQ(ReportRateShown(lighting.Session()), Record()[model::kReportRateOffset]);
    struct Case {
        const char* what;
        int profile;  // whose record gets the rate
        std::uint8_t rate;
        std::function<void()> reload;
    };
    // From the second case on, the rate differs from the one before it (2, 3, 1, 2), so buttons
    // that were not updated cannot pass by chance.
    const std::vector<Case> cases{
        {"lighting changed on the keyboard (timer 1051)", 0, 2,
         [] { korvel_sim_emit_event(0x0401); }},
        {"the reload command 32784", 0, 3,
         [&] { lighting.Window().OnCommand(ui::kCommandReloadLighting); }},
        {"a language change", 0, 1,
         [&] { lighting.Session().Send(rx::kLanguageMessage, rx::kLanguageTag, 0); }},
        {"profile changed on the keyboard (timer 1053)", 1, 2,
         [] {
             const std::uint8_t profile = 1;
             korvel_sim_write_area(KORVEL_SIM_AREA_SETTINGS, model::kSettingsActiveProfileOffset,
                                   &profile, 1);
             korvel_sim_emit_event(0x0403);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // For the last case this is byte 42 plus the rate's offset, which lies in profile 1's
        // record. Its rate can appear only once the window has gone over to that profile.
        SetRecordByte(static_cast<std::uint32_t>(c.profile * 42 + model::kReportRateOffset),
                      c.rate);
        c.reload();
        // Some of the reloads start from a keyboard event and run later from a timer, so all the
        // cases are given time.
        EXPECT_TRUE(WaitFor([&] { return ReportRateShown(lighting.Session()) == c.rate; }));
        // Keeps a write started by one reload from running into the next case.
        lighting.Session().WaitKeyboardIdle();
    }
}

TEST(LightingPanelInWindow, ControlsWriteTheRecordAtOnce) {
    LightingWindow lighting;
    ASSERT_TRUE(lighting.SwitchedOn());
    struct Case {
        const char* what;
        std::function<void()> act;
        std::size_t offset;
        int value;  // -1: nothing may be sent
    };
    // Read once before the cases: sending this position again must write nothing, which holds
    // because no case before that one alters the brightness.
    const int brightness = Record()[1];
    // The order matters, because the cases share one window: mode 4 is the last mode chosen, and
    // the controls checked after the loop are those of mode 4. The speed is stored reversed, as 9
    // minus the slider position: position 0 is written as 9, and position 9 as 0.
    const std::vector<Case> cases{
        {"mode 12", [&] { ASSERT_TRUE(lighting.ChooseMode(12)); }, 0, 12},
        {"mode 4", [&] { ASSERT_TRUE(lighting.ChooseMode(4)); }, 0, 4},
        {"speed slider at 0",
         [&] { lighting.Session().Send(kSliderMessage, ui::kSpeedSliderId, 0); }, 2, 9},
        {"speed slider at 9",
         [&] { lighting.Session().Send(kSliderMessage, ui::kSpeedSliderId, 9); }, 2, 0},
        {"brightness released on its position",
         [&] { lighting.Session().Send(kSliderMessage, ui::kBrightnessSliderId, brightness); }, 1,
         -1},
        {"brightness 14",
         [&] { lighting.Session().Send(kSliderMessage, ui::kBrightnessSliderId, 14); }, 1, 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        korvel_sim_clear_command_log();
        const Bytes before = Record();
        c.act();
        if (c.value < 0) {
            EXPECT_EQ(korvel_sim_command_count(), 0);
            EXPECT_EQ(Record(), before);
        } else {
            // Read without waiting, so the write has to be complete when the action returns.
            EXPECT_EQ(Record()[c.offset], c.value);
        }
    }
    // Mode 4 has the mode list, brightness and speed only.
    EXPECT_EQ(lighting.ShownModeControls(), (std::vector<int>{1146, 1172, 1178, 1166, 1179}));
}

TEST(LightingColours, OtherEntryWritesItsColourAndCancelKeepsTheHeldOne) {
    LightingWindow lighting;
    ASSERT_TRUE(lighting.SwitchedOn());
    ASSERT_TRUE(lighting.ChooseMode(1));
    controls::CSkinColorBtn& mode = lighting.ColourButton(kModeColourId);
    controls::CSkinColorBtn& still = lighting.ColourButton(kStillColourId);
    mode.click();
    ASSERT_NE(mode.Popup(), nullptr);
    const auto* other = mode.Popup()->findChild<QPushButton*>(QStringLiteral("other"));
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->text(), test::Text(u"LIGHT_OTHER_COLOR"));
    // Closed again because this pop-up was opened only for its text; ChooseOther clicks the button
    // itself.
    mode.Popup()->close();

    const model::Colour picked = model::RgbColour(12, 34, 56);
    // A colour chosen turns multicolour off.
    const auto multicolourOn = [&] {
        // The flag is looked at first so that the command is not given while multicolour is
        // already on.
        if (ColourFields()[0] == 0) {
            lighting.Window().OnCommand(kModeMulticolourId);
        }
        ASSERT_EQ(ColourFields()[0], 1);
    };
    multicolourOn();
    lighting.ChooseOther(kModeColourId, picked);
    EXPECT_EQ(ColourFields(), (Bytes{0, 12, 34, 56}));
    EXPECT_EQ(mode.GetColor(), picked);
    // Both buttons show the one colour of the record, so a choice made on one has to appear on the
    // other.
    EXPECT_EQ(still.GetColor(), picked);
    // The dialog starts from the colour shown.
    lighting.ChooseOther(kModeColourId, model::RgbColour(1, 1, 1));
    EXPECT_EQ(lighting.Session().Prompts().ColoursAsked().back(), picked);
    // The step before wrote 1, 1, 1. The first colour is put back because the checks after the
    // cancelled dialog expect it.
    lighting.ChooseOther(kModeColourId, picked);

    // Cancelled: the automatic colour, which is the one held, is taken as chosen.
    multicolourOn();
    lighting.ChooseOther(kModeColourId, std::nullopt);
    // The flag was 1 before the dialog, so the 0 shows that the cancelled choice was written too,
    // while the three colour bytes stayed.
    EXPECT_EQ(ColourFields(), (Bytes{0, 12, 34, 56}));
    EXPECT_EQ(mode.GetColor(), picked);
    EXPECT_EQ(mode.ShownColour(), picked);

    // What the keyboard holds comes back on the next load.
    SetRecordByte(5, 200);
    lighting.Window().OnCommand(ui::kCommandReloadLighting);
    EXPECT_EQ(still.GetColor(), model::RgbColour(200, 34, 56));
    EXPECT_EQ(still.GetAutomaticColor(), model::RgbColour(200, 34, 56));

    // The RGB boxes only correct what is typed.
    korvel_sim_clear_command_log();
    auto& red = static_cast<QLineEdit&>(lighting.Control(kRedBoxId));
    QTest::keyClicks(&red, QStringLiteral("300"));
    // 300 is above the largest value of a colour part and is brought down to 255.
    EXPECT_EQ(red.text(), QStringLiteral("255"));
    EXPECT_EQ(korvel_sim_command_count(), 0);
}

TEST(LightingColours, ChoiceOutlivedByItsProfileOrTheSwitchIsDropped) {
    LightingWindow lighting;
    ASSERT_TRUE(lighting.Started());
    struct Case {
        const char* what;
        std::function<void()> meanwhile;
    };
    const std::vector<Case> cases{
        {"lighting switched off", [&] { lighting.ClickSwitch(); }},
        {"the keyboard changed the profile",
         [&] {
             const std::uint8_t profile = 1;
             korvel_sim_write_area(KORVEL_SIM_AREA_SETTINGS, model::kSettingsActiveProfileOffset,
                                   &profile, 1);
             korvel_sim_emit_event(0x0403);
             // Both conditions are awaited, so the dialog is not answered while the window is
             // still halfway through the profile change.
             ASSERT_TRUE(WaitFor([&] {
                 return lighting.Window().State().CurrentProfile() == 1 &&
                        !lighting.Window().State().LightingEditMode();
             }));
             lighting.Session().WaitKeyboardIdle();
         }},
    };
    const model::Colour picked = model::RgbColour(77, 88, 99);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The first case leaves the switch off and a profile change turns it off too, so each case
        // makes sure that it is on.
        if (!lighting.Window().State().LightingEditMode()) {
            lighting.ClickSwitch();
        }
        ASSERT_TRUE(lighting.ChooseMode(1));
        // Taken after the mode was chosen, since that choice writes to a record itself. All three
        // records are compared, so a colour that landed in the newly selected profile would be
        // noticed as well.
        const Bytes before = Records();
        korvel_sim_clear_command_log();
        // Has to be set before ChooseOther, which opens the dialog and returns only after it was
        // answered.
        lighting.Session().Prompts().WhileNextOpen(c.meanwhile);
        lighting.ChooseOther(kModeColourId, picked);
        EXPECT_EQ(Records(), before);
        const Bytes sent = CommandsSent();
        EXPECT_EQ(std::find(sent.begin(), sent.end(), 6), sent.end());  // no lighting write
        EXPECT_NE(lighting.ColourButton(kModeColourId).GetColor(), picked);
    }
}

TEST(LightingPanelInWindow, PaintedKeysFollowTheBaseColourOnlyWithTheBaseTool) {
    LightingWindow lighting;
    ASSERT_TRUE(lighting.SwitchedOn());
    ASSERT_TRUE(lighting.ChooseMode(model::kUserColourMode));
    const controls::CPngButton& a = lighting.Session().Button(kButtonA);
    const model::Colour base1 = model::RgbColour(1, 2, 3);
    const model::Colour base2 = model::RgbColour(4, 5, 6);
    const model::Colour second = model::RgbColour(9, 8, 7);

    // The tool decides how the key is remembered, so it is chosen before the key is painted.
    lighting.Window().OnCommand(kToolBaseColourId);
    lighting.ChooseColour(kBaseColourId, model::RgbColour(40, 50, 60));
    lighting.Window().OnCommand(kButtonA);
    EXPECT_EQ(KeyboardKeyColour(kLedA), model::RgbColour(40, 50, 60));
    // The key is not clicked again: a key painted with the base tool has to take the new base
    // colour by itself, on the keyboard and in its frame.
    lighting.ChooseColour(kBaseColourId, base1);
    EXPECT_EQ(KeyboardKeyColour(kLedA), base1);
    EXPECT_TRUE(a.HasFrame());
    EXPECT_EQ(a.FrameColour(), base1);

    lighting.Window().OnCommand(kToolSecondColourId);
    lighting.ChooseColour(kSecondColourId, second);
    lighting.Window().OnCommand(kButtonA);
    EXPECT_EQ(KeyboardKeyColour(kLedA), second);
    EXPECT_EQ(a.FrameColour(), second);
    // The same change of the base colour as before, but the key was last painted with the second
    // colour and must keep it.
    lighting.ChooseColour(kBaseColourId, base2);
    EXPECT_EQ(KeyboardKeyColour(kLedA), second);
    EXPECT_EQ(a.FrameColour(), second);

    // A key without an LED is not painted.
    korvel_sim_clear_command_log();
    lighting.Window().OnCommand(kButtonF1);
    EXPECT_EQ(korvel_sim_command_count(), 0);
    EXPECT_FALSE(lighting.Session().Button(kButtonF1).HasFrame());
    // The painting stays in the user file: choosing the set again brings it back.
    const std::uint8_t black[3]{};
    // The key is blacked out on the keyboard alone, so the colour read afterwards must have been
    // written again and cannot be left over.
    korvel_sim_write_area(KORVEL_SIM_AREA_KEY_COLOURS, kLedA * 3, black, 3);
    // The set is already selected, and selecting the same index would cause no signal in Qt, so
    // activated is emitted directly.
    emit lighting.List(kUserSetListId).activated(lighting.List(kUserSetListId).currentIndex());
    EXPECT_EQ(KeyboardKeyColour(kLedA), second);
}

TEST(LightingPanelInWindow, EditedSetNameReplacesTheSelectedEntryAndIsSaved) {
    LightingWindow lighting;
    ASSERT_TRUE(lighting.SwitchedOn());
    ASSERT_TRUE(lighting.ChooseMode(model::kUserColourMode));
    QComboBox& sets = lighting.List(kUserSetListId);
    sets.setCurrentIndex(3);
    emit sets.activated(3);
    sets.lineEdit()->setText(QStringLiteral("Night shift"));
    // Return is what ends the editing; setText alone only changes the text in the field.
    QTest::keyClick(sets.lineEdit(), Qt::Key_Return);
    // By default an editable Qt combo box adds a typed text as a new entry, which would make
    // eleven. The count shows that the name replaced an entry.
    EXPECT_EQ(sets.count(), 10);
    EXPECT_EQ(sets.itemText(3), QStringLiteral("Night shift"));
    // A new object is used so that the name and the chosen set come from the saved file and not
    // from what the panel holds.
    const model::UserColourFile file(platform::Paths().perUserColourPrefix, 0);
    EXPECT_EQ(file.UserSetName(3), u"Night shift");
    EXPECT_EQ(file.CurrentUserSet(), 3);
}

TEST(LightingBadInput, ModeListsWithoutModesOrWithUnknownModes) {
    struct Case {
        const char* what;
        Bytes modes;
        int listed;
    };
    // A zero is no mode but does not end the list either: {21, 1, 0, 200} gives three entries, 21,
    // 1 and 200. Numbers above 20 are listed although the program cannot draw them.
    const Case cases[] = {{"no modes", {}, 0}, {"modes above 20", {21, 1, 0, 200}, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LightingWindow lighting(c.modes);
        ASSERT_TRUE(lighting.Started());
        SetRecordByte(0, 21);  // the record names a mode the program does not know
        // The window read the record at the start, so it has to be told to load the changed one.
        lighting.Window().OnCommand(ui::kCommandReloadLighting);
        EXPECT_EQ(lighting.List(ui::kModeListId).count(), c.listed);
        lighting.ClickSwitch();
        ASSERT_TRUE(lighting.Window().State().LightingEditMode());
        EXPECT_TRUE(lighting.ShownModeControls().empty());
        if (c.listed > 0) {
            korvel_sim_clear_command_log();
            QComboBox& list = lighting.List(ui::kModeListId);
            list.setCurrentIndex(0);
            emit list.activated(0);
            EXPECT_EQ(korvel_sim_command_count(), 0);
            EXPECT_TRUE(lighting.ShownModeControls().empty());
        }
        // An unknown mode draws nothing, tick after tick.
        Pump(kSettleMs);
        EXPECT_FALSE(lighting.AnyFrame());
    }
}

TEST(LightingBadInput, UnreadableSettingsBlockEmptiesTheModeList) {
    LightingWindow lighting;
    ASSERT_TRUE(lighting.SwitchedOn());
    ASSERT_GT(lighting.List(ui::kModeListId).count(), 0);
    korvel_sim_clear_command_log();
    // The count is far above the number of retries, so the read cannot succeed by trying again.
    korvel_sim_fault_status(0xFE, 100);
    lighting.Window().OnCommand(ui::kCommandReloadLighting);
    // Takes back what is left of the fault.
    korvel_sim_fault_status(0xFE, 0);
    // The refused reads of the settings block (with their retries), and nothing after them.
    const Bytes sent = CommandsSent();
    ASSERT_FALSE(sent.empty());
    // The round brackets make a list of sent.size() threes; braces would make a list of two
    // numbers. This way the check does not depend on how often a read is retried.
    EXPECT_EQ(sent, Bytes(sent.size(), 3));
    EXPECT_EQ(lighting.List(ui::kModeListId).count(), 0);
    EXPECT_TRUE(lighting.ShownModeControls().empty());
    EXPECT_TRUE(lighting.Window().State().LightingEditMode());
}

TEST(LightingBadInput, BrokenUserColourFileReadsAsClampedValuesAndDefaults) {
    LightingWindow lighting;
    ASSERT_TRUE(lighting.SwitchedOn());
    ASSERT_TRUE(lighting.ChooseMode(model::kUserColourMode));
    {
        // The stream has a block of its own, so the file is closed and complete before the set is
        // loaded from it.
        std::ofstream file(platform::Paths().perUserColourPrefix.string() + "0.userd",
                           std::ios::binary | std::ios::trunc);
        // The explicit length of 10 keeps the leading zero byte; without it the string would end
        // there and be empty. The damaged header comes before the proper [Mode0], which must still
        // be found.
        file << "[PRESENTMODE]\nmode=42\n[MODENAME]\n0=" << std::string(5000, 'x') << "\n"
             << std::string("\0\xff\xfe[Mode0\n", 10) << "[Mode0]\n31=7,abc,999,5\ntool=9\n"
             << "jcolor=-1\n=\n[[\n";
    }
    QComboBox& sets = lighting.List(kUserSetListId);
    emit sets.activated(0);
    EXPECT_EQ(sets.count(), 10);
    // From "7,abc,999,5": 7 is taken as it is, "abc" reads as 0, 999 is brought down to 255, and
    // the fourth number is ignored.
    EXPECT_EQ(KeyboardKeyColour(kLedA), model::RgbColour(7, 0, 255));
    EXPECT_EQ(KeyboardKeyColour(32), model::RgbColour(255, 0, 0));  // missing: the default
    // The set still takes paintings, and keeps them.
    lighting.Window().OnCommand(kToolSecondColourId);
    lighting.ChooseColour(kSecondColourId, model::RgbColour(3, 3, 3));
    lighting.Window().OnCommand(kButtonA);
    EXPECT_EQ(KeyboardKeyColour(kLedA), model::RgbColour(3, 3, 3));
    // Loads the set again, so the colour now comes from the file. The painted value must have
    // replaced the broken line for LED 31.
    emit sets.activated(0);
    EXPECT_EQ(KeyboardKeyColour(kLedA), model::RgbColour(3, 3, 3));
}

TEST(LightingBadInput, KeyboardUnpluggedWhileThePreviewRuns) {
    LightingWindow lighting;
    ASSERT_TRUE(lighting.SwitchedOn());
    ASSERT_TRUE(WaitFor([&] { return lighting.AnyFrame(); }));
    korvel_sim_set_plugged(0);
    // The window notices the missing keyboard only after a while; the tray icon is the sign that
    // it has.
    ASSERT_TRUE(
        WaitFor([&] { return lighting.Session().Tray().CurrentIcon() == rx::kIconNoKeyboard; }));
    korvel_sim_clear_command_log();
    // The window went behind the tray with the keyboard; opened again, the preview draws from
    // what was loaded and sends nothing.
    lighting.Window().show();
    // Taken after the window is shown, because the preview timer rests while it is hidden and
    // nothing would change until then.
    const Frames before = lighting.KeyFrames();
    ASSERT_TRUE(WaitFor([&] { return lighting.KeyFrames() != before; }));
    // The choice still works because the list is filled from what was loaded before, and the count
    // below shows that it is not sent.
    ASSERT_TRUE(lighting.ChooseMode(4));
    EXPECT_EQ(korvel_sim_command_count(), 0);

    korvel_sim_clear_command_log();
    korvel_sim_set_plugged(1);
    ASSERT_TRUE(
        WaitFor([&] { return lighting.Session().Tray().CurrentIcon() == rx::kIconKeyboard; }));
    // Back with the keyboard's own record and the switch as stored.
    ASSERT_TRUE(WaitFor([&] { return lighting.List(ui::kModeListId).count() == 7; }));
    EXPECT_TRUE(lighting.Window().State().LightingEditMode());
    EXPECT_TRUE(lighting.Window().Timers().IsRunning(kPreviewTimer));
}
