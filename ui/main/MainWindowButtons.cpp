/*
 * Builds the main window's picture buttons from one table, then styles and labels them from
 * smaller tables that refer to them by id. Place has to run first: it fills the id-to-button map
 * that the other methods read with at(), which throws for an id that was not placed. For the same
 * reason each id in a smaller table needs a row in kButtons. Captions and accessible names arrive
 * only with SetTexts, which can run again on each language change.
 */
#include "ui/main/MainWindowButtons.h"

#include <array>

#include "controls/ControlId.h"
#include "lang/LanguageTables.h"
#include "skin/qt/Placement.h"
#include "ui/main/KeyGrid.h"
#include "ui/main/MainWindowControlIds.h"

namespace rx::ui {

namespace {

// Which state pictures a button's five faces (normal, hover, pressed, disabled, selected) use.
enum class Faces { NODNX, NNNNX, NODNN, NODXN, NOXNN, NNNNO, NNNNN };

// One row for each button. The panel field only groups buttons for Panel(); it has no effect on
// where the button is placed, which the skin key decides.
struct PlacedButton {
    int id;
    const char16_t* skinKey;  // empty: no rectangle, the button lands disabled at (1, 1)
    Faces faces;
    ButtonPanel panel;
};
using P = ButtonPanel;

// The row order is the creation order and also the order Panel() returns. Ids must be unique: a
// repeated one would create a second widget and leave the first out of the map.
constexpr PlacedButton kButtons[] = {
    {kOkId, u"CONTROL_OK", Faces::NODNN, P::kNone},
    {kCancelId, u"CONTROL_CANCEL", Faces::NODNN, P::kNone},
    {kProfileManagerId, u"FUNC_PROFILES", Faces::NODNN, P::kProfiles},
    {kApplyId, u"CONTROL2_APPLY", Faces::NODXN, P::kCommands},
    {kMacroButtonId, u"FUNC_MACRO", Faces::NODNN, P::kCommands},
    {kBrandLinkId, u"KALVER_LINK", Faces::NOXNN, P::kTitleBar},
    {kHelpId, u"CONTROL_HELP", Faces::NODNN, P::kTitleBar},
    {kMinimizeId, u"CONTROL_MINIMIZE", Faces::NODNN, P::kTitleBar},
    {kCloseId, u"CONTROL_CLOSE", Faces::NODNN, P::kTitleBar},
    {kMenuButtonId, u"CONTROL_MENU", Faces::NODNN, P::kTitleBar},
    {kMakerLinkId, u"CONTROL_LINK", Faces::NODNN, P::kTitleBar},
    {kSiteLinkId, u"CONTROL_Network", Faces::NODNN, P::kTitleBar},
    {kSocialLink1Id, u"CONTROL_Facebook", Faces::NODNN, P::kTitleBar},
    {kSocialLink2Id, u"CONTROL_twitter", Faces::NODNN, P::kTitleBar},
    {kCapsLockId, u"LOCK_CAPS", Faces::NNNNO, P::kNone},
    {kNumLockId, u"LOCK_NUM", Faces::NNNNO, P::kNone},
    {kScrollLockId, u"LOCK_SCROLL", Faces::NNNNO, P::kNone},
    {kBankIndicatorId, u"LOCK_AB", Faces::NNNNO, P::kNone},
    {kFlipShowId, u"FLIP_0", Faces::NNNNX, P::kTitleBar},
    {kFlipFirstId, u"FLIP_1", Faces::NODNX, P::kTitleBar},
    {kFlipSecondId, u"FLIP_2", Faces::NODNX, P::kTitleBar},
    {kVersionId, u"KALVER_VER", Faces::NNNNN, P::kTitleBar},
    {kFirstProfileButtonId, u"FUNC_PROFILE1", Faces::NODNX, P::kProfiles},
    {kFirstProfileButtonId + 1, u"FUNC_PROFILE2", Faces::NODNX, P::kProfiles},
    {kFirstProfileButtonId + 2, u"FUNC_PROFILE3", Faces::NODNX, P::kProfiles},
    {kDefaultId, u"FUNC_DEFAULT", Faces::NODNX, P::kProfiles},
    {kColourPickSwitchId, u"FUNC_SWITCH", Faces::NODNX, P::kCommands},
    {kReportRateIds[0], u"FUNC_REPORT1", Faces::NODNX, P::kCommands},
    {kReportRateIds[1], u"FUNC_REPORT2", Faces::NODNX, P::kCommands},
    {kReportRateIds[2], u"FUNC_REPORT3", Faces::NODNX, P::kCommands},
    {kReportRateIds[3], u"FUNC_REPORT4", Faces::NODNX, P::kCommands},
    {kFlipSpareIds[0], u"", Faces::NODNX, P::kNone},
    {kFlipSpareIds[1], u"", Faces::NODNX, P::kNone},
    {kFlipSpareIds[2], u"", Faces::NODNX, P::kNone},
    {kFlipSpareIds[3], u"", Faces::NODNX, P::kNone},
    {kFlipSpareIds[4], u"", Faces::NODNX, P::kNone},
    {kFlipSpareIds[5], u"", Faces::NODNX, P::kNone},
};

// Indicators that only show their pictures.
constexpr int kIndicatorIds[] = {kCapsLockId,      kNumLockId,  kScrollLockId,
                                 kBankIndicatorId, kFlipShowId, kVersionId};

// Buttons with a caption in the window's button style.
constexpr int kCaptionIds[] = {kOkId,
                               kCancelId,
                               kApplyId,
                               kMacroButtonId,
                               kFirstProfileButtonId,
                               kFirstProfileButtonId + 1,
                               kFirstProfileButtonId + 2,
                               kDefaultId,
                               kColourPickSwitchId};

// The texts of section TEXT set on buttons by the language message.
struct ButtonText {
    int id;
    const char16_t* key;
};
// Keys are looked up exactly as spelt here, so renaming one needs the same change in the language
// tables.
constexpr ButtonText kButtonTexts[] = {
    {kFirstProfileButtonId, u"PROFILE_1"},
    {kFirstProfileButtonId + 1, u"PROFILE_2"},
    {kFirstProfileButtonId + 2, u"PROFILE_3"},
    {kMacroButtonId, u"PROFILE_MACRO"},
    {kDefaultId, u"PROFILE_DEFAULT"},
    {kOkId, u"PROFILE_OK"},
    {kCancelId, u"PROFILE_CANCLE"},
    {kApplyId, u"PROFILE_APPLY"},
};

// Help's tooltip is set once at creation; these again on every language message.
constexpr ButtonText kLanguageTooltips[] = {
    {kMinimizeId, u"MAIN_MINIMIZE_PROMPT"},
    {kMenuButtonId, u"MAIN_MENU_PROMPT"},
    {kCloseId, u"MAIN_CLOSE_PROMPT"},
};

// What screen readers call the buttons whose pictures speak for them, the indicators among them;
// the buttons above that are named by their tooltip are known by it too.
constexpr ButtonText kAccessibleNames[] = {
    {kReportRateIds[0], u"MAIN_REPORT_RATE_1"}, {kReportRateIds[1], u"MAIN_REPORT_RATE_2"},
    {kReportRateIds[2], u"MAIN_REPORT_RATE_3"}, {kReportRateIds[3], u"MAIN_REPORT_RATE_4"},
    {kBrandLinkId, u"MAIN_BRAND_LINK"},         {kMakerLinkId, u"MAIN_MAKER_LINK"},
    {kSiteLinkId, u"MAIN_SITE_LINK"},           {kSocialLink1Id, u"MAIN_SOCIAL_LINK_1"},
    {kSocialLink2Id, u"MAIN_SOCIAL_LINK_2"},    {kFlipFirstId, u"MAIN_FLIP_FIRST"},
    {kFlipSecondId, u"MAIN_FLIP_SECOND"},       {kHelpId, u"MAIN_HELP_PROMPT"},
    {kMinimizeId, u"MAIN_MINIMIZE_PROMPT"},     {kMenuButtonId, u"MAIN_MENU_PROMPT"},
    {kCloseId, u"MAIN_CLOSE_PROMPT"},           {kProfileManagerId, u"DEFAULT_PROFILE_NAME"},
    {kCapsLockId, u"MAIN_CAPS_LOCK_LIGHT"},     {kNumLockId, u"MAIN_NUM_LOCK_LIGHT"},
    {kScrollLockId, u"MAIN_SCROLL_LOCK_LIGHT"}, {kBankIndicatorId, u"MAIN_BANK_INDICATOR"},
    {kVersionId, u"MAIN_VERSION_FIELD"},
};

// Used for the version field alone; the other captions get their style from SetButtonTextStyle.
constexpr std::array<std::uint32_t, 5> kButtonTextColours = {0xFFFFFF, 0x0082FF, 0x049BFF, 0x7F7F7F,
                                                             0xFF6400};

QString Text(std::u16string_view key, int languageIndex) {
    return QString::fromStdU16String(skin::LoadText(key, languageIndex));
}

// Each letter of a Faces name picks the picture for one face, in the order normal, hover, pressed,
// disabled, selected: N is normal, O over, D down and X disable. NODXN, used by Apply, therefore
// shows the disable picture when disabled and the normal one when selected. The result holds
// pointers into the pictures, not copies.
skin::SurfaceTuple FacesOf(Faces faces, const MainWindowPictures& p) {
    switch (faces) {
        case Faces::NODNX:
            return {&p.normal, &p.over, &p.down, &p.normal, &p.disable};
        case Faces::NNNNX:
            return {&p.normal, &p.normal, &p.normal, &p.normal, &p.disable};
        case Faces::NODNN:
            return {&p.normal, &p.over, &p.down, &p.normal, &p.normal};
        case Faces::NODXN:
            return {&p.normal, &p.over, &p.down, &p.disable, &p.normal};
        case Faces::NOXNN:
            return {&p.normal, &p.over, &p.disable, &p.normal, &p.normal};
        // The lock lights and the bank indicator use this set: the selected state alone changes
        // their picture.
        case Faces::NNNNO:
            return {&p.normal, &p.normal, &p.normal, &p.normal, &p.over};
        case Faces::NNNNN:
            break;
    }
    return skin::SurfaceTuple::All(&p.normal);
}

}  // namespace

// No button exists after construction; the window is kept by reference and must outlive this
// object's use of it.
MainWindowButtons::MainWindowButtons(QWidget& window, std::function<void(int)> onClick)
    : window_(window), onClick_(std::move(onClick)) {}

// Meant to run once. A second call would create a second set of buttons and point the map at it,
// while the first set stayed in the window as its children.
void MainWindowButtons::Place(const skin::LayoutFile& layout, const MainWindowPictures& pictures,
                              int languageIndex) {
    for (const PlacedButton& placed : kButtons) {
        // The window owns the button as its Qt parent; the map only borrows the pointer and must
        // not delete it.
        auto* button = new controls::CPngButton(&window_);
        controls::SetControlId(*button, placed.id);
        buttons_[placed.id] = button;
        // The id is captured by value because the loop variable is gone when a click arrives. The
        // handler also uses this object, so it must live as long as the buttons can be clicked;
        // with the window as context, the connection ends when the window goes.
        QObject::connect(button, &QAbstractButton::clicked, &window_,
                         [this, id = placed.id] { onClick_(id); });
        // A button the skin leaves out is disabled by the placement itself.
        static_cast<void>(skin::PlaceImageButton(*button, layout, skin::kButtonSection,
                                                 placed.skinKey, FacesOf(placed.faces, pictures)));
    }
    // The loop above connected these as well, but a disabled button emits no click for the mouse,
    // so onClick_ does not run for them. Without focus they are also passed over by the keyboard.
    for (int id : kIndicatorIds) {
        (*this)[id].setEnabled(false);
        (*this)[id].setFocusPolicy(Qt::NoFocus);
    }
    for (int id : kCaptionIds) {
        SetButtonTextStyle((*this)[id], 10);
    }
    // Kept out of kCaptionIds because its caption is rotated and needs its own format flags.
    controls::CPngButton& profileManager = (*this)[kProfileManagerId];
    SetButtonTextStyle(
        profileManager, 10,
        controls::CPngButton::kFormatBottom | controls::CPngButton::kFormatSingleLine);
    profileManager.SetTextRotation(268, true);
    (*this)[kVersionId].SetTextStyle(
        true, 8, QStringLiteral("Verdana Unicode MS"), kButtonTextColours,
        controls::CPngButton::kFormatVCenter | controls::CPngButton::kFormatSingleLine);

    (*this)[kHelpId].SetTooltip(Text(u"MAIN_HELP_PROMPT", languageIndex), true);
    // Set here as well as in SetTexts, so these buttons have their tips before the first language
    // message.
    for (const ButtonText& tip : kLanguageTooltips) {
        (*this)[tip.id].SetTooltip(Text(tip.key, languageIndex), true);
    }
}

// Walks the table and not the map, which would sort by id: in the title bar the menu button (1139)
// comes before the flip indicator (1129). Disabled indicators are returned too, and a panel
// without rows would give an empty list.
std::vector<QWidget*> MainWindowButtons::Panel(ButtonPanel panel) const {
    std::vector<QWidget*> buttons;
    for (const PlacedButton& placed : kButtons) {
        if (placed.panel == panel) {
            buttons.push_back(buttons_.at(placed.id));
        }
    }
    return buttons;
}

void MainWindowButtons::SetLinkTooltips(const QString& brandAddress, const QString& makerAddress) {
    // The link buttons name the address they open (a "Close" tip would mislead).
    (*this)[kMakerLinkId].SetTooltip(makerAddress, true);
    (*this)[kBrandLinkId].SetTooltip(brandAddress, true);
}

void MainWindowButtons::SetTexts(int languageIndex) {
    // The existing tip is taken down before the one in the new language is set.
    for (const ButtonText& tip : kLanguageTooltips) {
        (*this)[tip.id].DestroyTooltip();
        (*this)[tip.id].SetTooltip(Text(tip.key, languageIndex), true);
    }
    // The colour-pick switch and the profile manager have a caption style but no row here, so this
    // loop leaves their text alone.
    for (const ButtonText& text : kButtonTexts) {
        (*this)[text.id].setText(Text(text.key, languageIndex));
    }
    // The buttons in kButtonTexts need no row: Qt reports a button's own text when no accessible
    // name is set.
    for (const ButtonText& name : kAccessibleNames) {
        (*this)[name.id].setAccessibleName(Text(name.key, languageIndex));
    }
}

}  // namespace rx::ui
