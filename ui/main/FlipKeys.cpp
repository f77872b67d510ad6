/*
 * Swaps which of two key groups is enabled and remembers the choice in the settings. The
 * constructor reads the stored state and shows it; a click on either flip button inverts it,
 * stores it and shows it again. Show sets the enabled keys and the pictures, then ends with the
 * accessible names, which a language change refreshes alone.
 */
#include "ui/main/FlipKeys.h"

#include <string>

#include "controls/ControlId.h"
#include "lang/TextFormat.h"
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
                   const MainWindowPictures& pictures, const LanguageService& language)
    : host_(host), settings_(settings), pictures_(pictures), language_(language) {
    for (auto& arrow : arrows_) {
        // The window is the Qt parent and deletes the arrows, so the pointers kept here own
        // nothing.
        arrow = new controls::CPngButton(&host_.Window());
        // The arrows only indicate the state; disabled, they take no clicks.
        arrow->setEnabled(false);
        // Beneath the keyboard picture's buttons, as the window's own buttons are.
        arrow->stackUnder(&host_.Grid().Key(0));
    }
    const auto stored =
        settings_.ReadString(platform::AppSettingsKey(kProfilesSection), kFlipValue);
    // Only a stored "1" gives state 1; a missing value or other text gives 0.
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
    // A key the window does not have is passed over.
    for (int id : kFlipKeyIds) {
        if (QWidget* key = controls::FindControl(host_.Window(), id)) {
            key->setEnabled(state_ == 0);
        }
    }
    for (int id : kFlipSpareIds) {
        host_.Button(id).setEnabled(state_ == 1);
    }
    // The same picture fills the first four faces, so the indicator looks alike in them; only the
    // disabled face differs.
    const skin::StateSurface* shown = state_ ? &pictures_.arrow : &pictures_.normal;
    host_.Button(kFlipShowId).SetImagesOnly({shown, shown, shown, shown, &pictures_.disable}, true);
    // Start of the picture's name: state 1 gives UP_ARROW_LEFT1 and UP_ARROW_RIGHT1, state 0 gives
    // DOWN_ARROW_LEFT1 and DOWN_ARROW_RIGHT1.
    const char16_t* word = state_ ? u"UP_ARROW_" : u"DOWN_ARROW_";
    const skin::LayoutFile& layout = host_.Window().Layout();
    // An arrow the skin leaves out keeps its place and its last face.
    static_cast<void>(skin::PlaceArrow(*arrows_[0], layout, skin::kButtonSection, u"LEFT_ARROW",
                                       skin::kArrowSection, std::u16string(word) + u"LEFT1",
                                       &pictures_.arrow));
    static_cast<void>(skin::PlaceArrow(*arrows_[1], layout, skin::kButtonSection, u"RIGHT_ARROW",
                                       skin::kArrowSection, std::u16string(word) + u"RIGHT1",
                                       &pictures_.arrow));
    // The indicator's name and the arrows' descriptions depend on the state, so they must follow
    // each change of it.
    ShowNames();
}

void FlipKeys::ShowNames() {
    const auto text = [this](std::u16string_view key) {
        return QString::fromStdU16String(language_.Text(key));
    };
    const QString state = text(state_ ? u"MAIN_FLIP_STATE_1" : u"MAIN_FLIP_STATE_0");
    host_.Button(kFlipShowId).setAccessibleName(state);
    arrows_[0]->setAccessibleName(text(u"MAIN_FLIP_ARROW_LEFT"));
    arrows_[1]->setAccessibleName(text(u"MAIN_FLIP_ARROW_RIGHT"));
    for (controls::CPngButton* arrow : arrows_) {
        arrow->setAccessibleDescription(state);
    }
    // The six keys have no legend and no action of their own in either state.
    const std::u16string spareName = language_.Text(u"MAIN_SPARE_KEY");
    const QString spareAction = text(u"MAIN_SPARE_KEY_PROMPT");
    // The spoken numbers start at 1: index 0 is formatted as 1.
    for (std::size_t i = 0; i < kFlipSpareIds.size(); ++i) {
        controls::CPngButton& key = host_.Button(kFlipSpareIds[i]);
        key.setAccessibleName(QString::fromStdU16String(
            skin::FormatText(spareName, {static_cast<std::int64_t>(i + 1)})));
        key.setAccessibleDescription(spareAction);
    }
}

}  // namespace rx::ui
