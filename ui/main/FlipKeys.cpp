#include "ui/main/FlipKeys.h"

#include <string>

#include "controls/ControlId.h"
#include "skin/qt/Placement.h"
#include "ui/main/CommandTable.h"
#include "ui/main/KeyGrid.h"
#include "ui/main/MainWindowControlIds.h"

namespace rx::ui {

namespace {

constexpr std::u16string_view kProfilesSection = u"PROFILES";
constexpr std::u16string_view kFlipValue = u"Flip";

}  // namespace

FlipKeys::FlipKeys(MainWindowHost& host, platform::SettingsStore& settings,
                   const MainWindowPictures& pictures)
    : host_(host), settings_(settings), pictures_(pictures) {
    for (auto& arrow : arrows_) {
        arrow = new controls::CPngButton(&host_.Window());
        arrow->setEnabled(false);
        // Beneath the keyboard picture's buttons, as the window's own buttons are.
        arrow->stackUnder(&host_.Grid().Key(0));
    }
    const auto stored =
        settings_.ReadString(platform::AppSettingsKey(kProfilesSection), kFlipValue);
    state_ = stored.value_or(u"0") == u"1" ? 1 : 0;
    Show();
}

void FlipKeys::RegisterCommands(CommandTable& table) {
    for (int id : {kFlipFirstId, kFlipSecondId}) {
        table.Add(id, [this](int) { Toggle(); });
    }
}

void FlipKeys::Toggle() {
    state_ = state_ ? 0 : 1;
    settings_.WriteString(platform::AppSettingsKey(kProfilesSection), kFlipValue,
                          state_ ? u"1" : u"0");
    Show();
}

void FlipKeys::Show() {
    for (int id : kFlipKeyIds) {
        if (QWidget* key = controls::FindControl(host_.Window(), id)) {
            key->setEnabled(state_ == 0);
        }
    }
    for (int id : kFlipSpareIds) {
        host_.Button(id).setEnabled(state_ == 1);
    }
    const skin::StateSurface* shown = state_ ? &pictures_.arrow : &pictures_.normal;
    host_.Button(kFlipShowId).SetImagesOnly({shown, shown, shown, shown, &pictures_.disable}, true);
    const char16_t* word = state_ ? u"UP_ARROW_" : u"DOWN_ARROW_";
    const skin::LayoutFile& layout = host_.Window().Layout();
    // An arrow the skin leaves out keeps its place and its last face.
    static_cast<void>(skin::PlaceArrow(*arrows_[0], layout, skin::kButtonSection, u"LEFT_ARROW",
                                       skin::kArrowSection, std::u16string(word) + u"LEFT1",
                                       &pictures_.arrow));
    static_cast<void>(skin::PlaceArrow(*arrows_[1], layout, skin::kButtonSection, u"RIGHT_ARROW",
                                       skin::kArrowSection, std::u16string(word) + u"RIGHT1",
                                       &pictures_.arrow));
}

}  // namespace rx::ui
