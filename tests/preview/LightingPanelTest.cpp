// The lighting panel on a plain window with the generated skin and the simulated keyboard: the
// mode list, the visibility of its controls, and what each control writes into the record.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QWidget>
#include <set>
#include <vector>

#include "controls/ControlId.h"
#include "korvel/korvel_sim.h"
#include "model/LightingModel.h"
#include "model/LightingSettings.h"
#include "platform/AppPaths.h"
#include "tests/support/SimKeyboardSession.h"
#include "tests/support/TestFiles.h"
#include "ui/main/LightingPanel.h"

namespace rx::ui {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Every control the visibility table governs.
const std::vector<int> kModeControls{1146, 1172, 1178, 1166, 1179, 1148, 1149, 1150, 1154, 1155,
                                     1173, 1156, 1151, 1152, 1175, 1176, 1194, 1195, 1196, 1197,
                                     1159, 1160, 1161, 1162, 1163, 1164, 1165, 1198};

// Creates the one QApplication on first use and keeps it for the whole run. argc, the name and
// argv are static because QApplication goes on referring to them and they must live as long as it
// does.
QApplication& Application() {
    static int argc = 1;
    static char name[] = "lighting_panel_test";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    return app;
}

// Each test starts with mode 6 loaded from the simulated keyboard, the panel refreshed and the
// command log empty. The comma expression that initialises sim_ creates the QApplication first,
// since window_ is a QWidget and cannot be constructed without one.
class Panel : public ::testing::Test {
  protected:
    Panel()
        : sim_((Application(), rx::test::SimKeyboard::Instance())),
          model_(sim_.Exchange(), {folder_.Path() / "UserDengColor_", folder_.Path() / "qorb.ini"}),
          panel_(window_) {
        sim_.Reset(4);
        // Mode names come from the language file of the program folder.
        platform::SetPaths(platform::BuildPathTable(std::filesystem::path(RX_DIST_DIR) / "rx07b"));
        panel_.Place(
            skin::LayoutFile::Load(std::filesystem::path(RX_DIST_DIR) / "Skins" / "Main.ini"),
            std::filesystem::path(RX_DIST_DIR) / "Skins");
        panel_.Attach(model_, preview_);
        panel_.SetModeChosenHandler([this](int mode) { chosen_.push_back(mode); });
        Bytes modes{1, 4, 6, 19, 20};
        // The rest of the mode table is filled with zeros, which are not offered: the list gets
        // five entries, and mode 6 stands at index 2.
        modes.resize(model::kSettingsModeCount);
        korvel_sim_write_area(KORVEL_SIM_AREA_SETTINGS, model::kSettingsModesOffset, modes.data(),
                              static_cast<std::uint32_t>(modes.size()));
        // Profile 2: mode 6, brightness 5, speed 3, multicolour off.
        const Bytes record{6, 5, 3, 255, 0, 10, 20, 30};
        // Profile 2 has index 1, and a record takes 42 bytes, so this one starts at 1 * 42.
        korvel_sim_write_area(KORVEL_SIM_AREA_LIGHTING, 42, record.data(),
                              static_cast<std::uint32_t>(record.size()));
        EXPECT_EQ(model_.SetLightingSwitch(true), 1);
        EXPECT_EQ(model_.LoadLighting(1, model::LightingModel::UserSets::kSkip), 1);
        panel_.Refresh(1, 0);
        // Cleared last, so the commands spent on loading do not count in the tests.
        korvel_sim_clear_command_log();
    }

    // Reads the record from the simulated keyboard and not from the model, so a test sees what was
    // really written. Byte 0 is the mode, 1 the brightness, 2 the speed, 4 the multicolour flag
    // and 5 to 7 the colour.
    Bytes Record() {
        const Bytes lighting = sim_.Area(KORVEL_SIM_AREA_LIGHTING);
        return Bytes(lighting.begin() + 42, lighting.begin() + 84);
    }
    QWidget* Control(int id) { return controls::FindControl(window_, id); }
    std::set<int> ShownModeControls() {
        std::set<int> shown;
        for (int id : kModeControls) {
            // The fixture never shows window_, so isVisible would be false for every child;
            // isHidden tells which controls were hidden explicitly.
            if (!Control(id)->isHidden()) {
                shown.insert(id);
            }
        }
        return shown;
    }
    QComboBox& ModeList() { return *static_cast<QComboBox*>(Control(kModeListId)); }

    rx::test::TempFolder folder_;
    rx::test::SimKeyboard& sim_;
    model::LightingModel model_;
    model::LightingPreview preview_;
    QWidget window_;
    LightingPanel panel_;
    std::vector<int> chosen_;
};

TEST_F(Panel, RefreshShowsTheOfferedModesAndTheRecord) {
    ASSERT_EQ(ModeList().count(), 5);
    EXPECT_EQ(ModeList().itemText(2), QStringLiteral("Static"));
    EXPECT_EQ(ModeList().currentIndex(), 2);
    EXPECT_EQ(panel_.SelectedMode(), 6);
    EXPECT_EQ(ShownModeControls(), (std::set<int>{1146, 1172, 1178, 1151, 1152, 1175, 1176}));

    panel_.ShowSwitch(false);
    EXPECT_TRUE(ShownModeControls().empty());
    // Refreshing and hiding controls must send nothing to the keyboard.
    EXPECT_EQ(korvel_sim_command_count(), 0);
}

TEST_F(Panel, ChoosingAModeWritesWhatTheModeTakesAndShowsItsControls) {
    struct Case {
        int mode;
        Bytes commands;  // command numbers sent
        std::set<int> shown;
    };
    // The cases run in this order on one panel, so each starts from the record the one before
    // left. Controls 1146, 1172 and 1178 come with every mode here that shows anything.
    const std::vector<Case> cases{
        {4, {1, 6, 2}, {1146, 1172, 1178, 1166, 1179}},
        {1, {1, 6, 6, 2}, {1146, 1172, 1178, 1166, 1179, 1148, 1149, 1150, 1154, 1155, 1173, 1156}},
        {20, {1, 6, 2}, {1146, 1172, 1178, 1159, 1160, 1161, 1162, 1163, 1164, 1165, 1198}},
        {19, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        korvel_sim_clear_command_log();
        const Bytes before = Record();
        // IndexOfMode turns the mode number into its place in the list; mode 4, for example, is
        // entry 1.
        ModeList().setCurrentIndex(model_.Modes().IndexOfMode(c.mode));
        panel_.ChooseMode(ModeList().currentIndex());
        Bytes commands;
        for (int i = 0; i < korvel_sim_command_count(); ++i) {
            std::uint8_t report[KORVEL_SIM_REPORT_SIZE];
            korvel_sim_command_report(static_cast<std::uint32_t>(i), report);
            // Byte 3 of a report carries the command number.
            commands.push_back(report[3]);
        }
        EXPECT_EQ(commands, c.commands);
        // Mode 19 sends nothing, so byte 0 keeps the mode of the case before it, 20.
        EXPECT_EQ(Record()[0], c.commands.empty() ? before[0] : c.mode);
        EXPECT_EQ(Record()[4], before[4]);  // the held multicolour flag is off
        EXPECT_EQ(ShownModeControls(), c.shown);
        // The handler hears of the choice even when nothing was written, as with mode 19.
        EXPECT_EQ(chosen_.back(), c.mode);
    }
}

TEST_F(Panel, ControlsWriteTheirFields) {
    // The slider's position is not the stored speed: position 0 is written as 9. Brightness is
    // stored as it stands, so 14 below gives 14.
    panel_.OnSlider(kSpeedSliderId, 0);
    EXPECT_EQ(Record()[2], 9);
    panel_.OnSlider(kBrightnessSliderId, 5);  // the current brightness: nothing sent
    // All three commands belong to the speed change above.
    EXPECT_EQ(korvel_sim_command_count(), 3);
    panel_.OnSlider(kBrightnessSliderId, 14);
    EXPECT_EQ(Record()[1], 14);

    EXPECT_TRUE(panel_.OnCommand(1150));
    EXPECT_EQ(Record()[3], 0);
    EXPECT_TRUE(panel_.OnCommand(1149));
    EXPECT_EQ(Record()[3], 255);
    EXPECT_TRUE(panel_.OnCommand(1196));
    EXPECT_EQ(Record()[17], 2);
    EXPECT_TRUE(panel_.OnCommand(1175));
    EXPECT_EQ(Record()[4], 1);
    EXPECT_TRUE(panel_.OnCommand(1156));
    EXPECT_EQ(Record()[4], 0);

    // A swatch writes its colour and shows it in the RGB boxes, but keeps the held colour.
    EXPECT_TRUE(panel_.OnCommand(1216));
    const Bytes record = Record();
    // Starts at the multicolour flag, so the check covers both the flag, still 0, and the three
    // colour bytes.
    EXPECT_EQ(Bytes(record.begin() + 4, record.begin() + 8), (Bytes{0, 255, 192, 0}));
    EXPECT_EQ(static_cast<QLineEdit*>(Control(1208))->text(), QStringLiteral("255"));
    EXPECT_EQ(static_cast<QLineEdit*>(Control(1209))->text(), QStringLiteral("192"));
    EXPECT_EQ(model_.State().colour, model::RgbColour(10, 20, 30));

    int switchClicks = 0;
    panel_.SetSwitchClickHandler([&] { ++switchClicks; });
    // The switch button is claimed by the panel but passed on to the handler set above.
    EXPECT_TRUE(panel_.OnCommand(1167));
    EXPECT_EQ(switchClicks, 1);
    // False tells the caller that the panel did not take the command.
    EXPECT_FALSE(panel_.OnCommand(1046));  // a key button is not the panel's
}

}  // namespace
}  // namespace rx::ui
