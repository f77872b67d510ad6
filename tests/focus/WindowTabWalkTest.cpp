// Tab through the main window and its dialogs visits the controls in the order the eye reads the
// skin: panel by panel, and the keys of the keyboard picture row by row across its blocks. The
// expected orders are written out by skin key; the controls are found by their places in the
// skin's layout files.
#include <gtest/gtest.h>

#include <QString>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "controls/ControlId.h"
#include "platform/AppPaths.h"
#include "skin/LayoutFile.h"
#include "tests/keys/KeyDialogDriver.h"
#include "tests/support/MainWindowSession.h"
#include "ui/dialogs/CVantor_DlgProfile.h"
#include "ui/dialogs/CVantor_DlgUpdate.h"
#include "ui/main/MainWindowControlIds.h"
#include "ui/main/ProfileCommands.h"

using namespace rx;
using test::MainWindowSession;

namespace {

constexpr std::u16string_view kSection = u"BUTTONINFO";
// A key of the keyboard picture that opens the key assignment dialog.
constexpr int kKeyA = 1058;

bool IsStop(const QWidget& window, const QWidget& widget) {
    return widget.parentWidget() == &window && (widget.focusPolicy() & Qt::TabFocus) &&
           widget.isEnabled() && widget.isVisibleTo(&window);
}

// The controls Tab stops at, once round the focus chain from the first of them after the window.
std::vector<QWidget*> TabWalk(QWidget& window) {
    QWidget* first = window.nextInFocusChain();
    while (first != &window && !IsStop(window, *first)) {
        first = first->nextInFocusChain();
    }
    std::vector<QWidget*> walk;
    if (first == &window) {
        return walk;
    }
    QWidget* widget = first;
    do {
        if (IsStop(window, *widget)) {
            walk.push_back(widget);
        }
        widget = widget->nextInFocusChain();
    } while (widget != first && walk.size() < 1000);
    return walk;
}

std::string PlaceOf(const QWidget& widget) {
    return std::to_string(widget.x()) + "," + std::to_string(widget.y());
}

// Checks the walk of `window`: first the controls at the places of `panelOrder` (skin keys of
// `layoutFile`; a place no stop holds is a control hidden or disabled now), then `rows` in plain
// reading order (top, then left: this skin's rows share their top edge). Every stop is accounted
// for, and the skin's placeholders (1 x 1) take no focus.
void ExpectWalk(QWidget& window, const std::filesystem::path& layoutFile,
                const std::vector<std::u16string>& panelOrder,
                const std::vector<QWidget*>& rows = {}) {
    const std::vector<QWidget*> walk = TabWalk(window);
    std::vector<std::string> walked;
    for (const QWidget* stop : walk) {
        walked.push_back(PlaceOf(*stop));
    }

    const skin::LayoutFile layout = skin::LayoutFile::Load(layoutFile);
    std::vector<std::string> expected;
    for (const std::u16string& key : panelOrder) {
        const skin::LayoutRect rect = layout.Rect(kSection, key);
        ASSERT_FALSE(rect.IsMissingMarker()) << QString::fromStdU16String(key).toStdString();
        const std::string place = std::to_string(rect.x) + "," + std::to_string(rect.y);
        const bool held = std::any_of(walk.begin(), walk.end(), [&](const QWidget* stop) {
            return std::find(rows.begin(), rows.end(), stop) == rows.end() &&
                   PlaceOf(*stop) == place;
        });
        if (held) {
            expected.push_back(place);
        }
    }
    std::vector<QWidget*> keys;
    std::copy_if(rows.begin(), rows.end(), std::back_inserter(keys),
                 [&](const QWidget* key) { return IsStop(window, *key); });
    std::stable_sort(keys.begin(), keys.end(), [](const QWidget* a, const QWidget* b) {
        return std::pair(a->y(), a->x()) < std::pair(b->y(), b->x());
    });
    for (const QWidget* key : keys) {
        expected.push_back(PlaceOf(*key));
    }
    // The chain is a ring through the window's own windows too: it is compared from the first stop
    // expected.
    if (!expected.empty()) {
        const auto first = std::find(walked.begin(), walked.end(), expected.front());
        std::rotate(walked.begin(), first == walked.end() ? walked.begin() : first, walked.end());
    }
    EXPECT_EQ(walked, expected);

    for (const QWidget* child : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->width() <= 1 && child->height() <= 1) {
            EXPECT_EQ(child->focusPolicy(), Qt::NoFocus) << PlaceOf(*child);
        }
    }
}

class WindowTabWalk : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(session_.StartWithKeyboard()); }

    MainWindowSession session_;
};

TEST_F(WindowTabWalk, MainWindowPanelByPanelThenKeysRowByRow) {
    ui::CVantorDlg& window = session_.Window();
    std::vector<QWidget*> keys;
    window.Grid().ForEachButton([&keys](controls::CPngButton& button) { keys.push_back(&button); });
    // A place shared by controls of different lighting modes is listed once.
    const std::vector<std::u16string> panels = {
        // The title bar.
        u"KALVER_LINK", u"FLIP_1", u"FLIP_2", u"CONTROL_Network", u"CONTROL_Facebook",
        u"CONTROL_twitter", u"CONTROL_LINK", u"CONTROL_MENU", u"CONTROL_HELP", u"CONTROL_MINIMIZE",
        u"CONTROL_CLOSE",
        // The profiles.
        u"FUNC_PROFILES", u"FUNC_PROFILE1", u"FUNC_PROFILE2", u"FUNC_PROFILE3", u"FUNC_DEFAULT",
        // The lighting panel: the switch, mode and sliders, then the mode's colours and tools.
        u"CONTROL_DengStaPic", u"CONTROL_XGcombox", u"CONTROL_LightSlider", u"CONTROL_SpeedSlider",
        u"CONTROL_BLFXLStaPic", u"CONTROL_BLFXRStaPic", u"CONTROL_umCombo", u"CONTROL_HUANGPIC",
        u"CONTROL_LVPIC", u"CONTROL_HXysButton", u"CONTROL_LANPIC", u"CONTROL_HXsjsStaPic",
        u"CONTROL_USERysButton", u"CONTROL_USERgjStaPic1", u"CONTROL_USERgjStaPic2",
        // Report rate, colour boxes, swatches and the commands.
        u"FUNC_REPORT1", u"FUNC_REPORT2", u"FUNC_REPORT3", u"FUNC_REPORT4", u"COLOR_R", u"COLOR_G",
        u"COLOR_B", u"CONTROL_Color1", u"CONTROL_Color2", u"CONTROL_Color3", u"CONTROL_Color4",
        u"CONTROL_Color5", u"CONTROL_Color6", u"CONTROL_Color7", u"CONTROL_Color8", u"FUNC_SWITCH",
        u"FUNC_MACRO", u"CONTROL2_APPLY"};
    {
        SCOPED_TRACE("lighting off");
        ExpectWalk(window, platform::Paths().mainSkinFile, panels, keys);
    }

    // Space on the lighting switch turns lighting on; its mode controls join the walk.
    QWidget* lightingSwitch = controls::FindControl(window, ui::kLightingSwitchId);
    ASSERT_NE(lightingSwitch, nullptr);
    lightingSwitch->setFocus(Qt::TabFocusReason);
    QTest::keyClick(lightingSwitch, Qt::Key_Space);
    session_.WaitKeyboardIdle();
    ASSERT_TRUE(window.State().LightingEditMode());
    {
        SCOPED_TRACE("lighting on");
        ExpectWalk(window, platform::Paths().mainSkinFile, panels, keys);
    }
}

TEST_F(WindowTabWalk, DialogsInReadingOrder) {
    // Opened the way the window opens them; the key assignment dialog runs modal, so its check
    // runs inside its run.
    const std::filesystem::path profileSkin = platform::Paths().profileSkinFile;
    session_.Window().OnCommand(ui::kProfileManagerId);
    auto* manager = session_.Window().findChild<ui::CVantor_DlgProfile*>();
    ASSERT_NE(manager, nullptr);
    {
        SCOPED_TRACE("profile manager");
        ExpectWalk(*manager, profileSkin,
                   {u"PROGRAM_LIST", u"FUNC_ADD", u"FUNC_LOAD", u"FUNC_DELETE", u"CONTROL2_APPLY",
                    u"CONTROL_OK", u"CONTROL_CANCEL"});
    }
    manager->hide();

    session_.Window().OnCommand(ui::kFirmwareUpdateCommand);
    auto* update = session_.Window().findChild<ui::CVantor_DlgUpdate*>();
    ASSERT_NE(update, nullptr);
    {
        SCOPED_TRACE("firmware update");
        ExpectWalk(*update, platform::Paths().updateSkinFile,
                   {u"CONTROL_OPENButton", u"CONTROL_BACKUPButton", u"CONTROL_UPButton",
                    u"CONTROL_CUPButton"});
    }
    update->hide();

    bool checked = false;
    ASSERT_TRUE(keystest::WithDialog(session_, kKeyA, [&](ui::Vantor_DlgComposite& dialog) {
        SCOPED_TRACE("key assignment, single-key page");
        ExpectWalk(dialog, platform::Paths().compositeSkinFile,
                   {u"CONTROL_KEY", u"CONTROL_MACRO", u"CONTROL_MEDIA", u"CONTROL_FUNCTION",
                    u"FUNC_KEY_INPUT", u"FUNC_KEY_RADIO_KB", u"FUNC_KEY_RADIO_MOU",
                    u"CONTROL_CLEAR", u"CONTROL_OSK", u"CONTROL_OK", u"CONTROL_CANCEL"});
        checked = true;
    }));
    EXPECT_TRUE(checked);
}

}  // namespace
