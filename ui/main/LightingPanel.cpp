/*
 * Builds the lighting controls on the window, places them from the skin, shows the lighting
 * model's state in them and writes the user's choices back. The order is construction, Place,
 * Attach and then Refresh, and the write paths check that a model is attached. A choice first
 * updates the model's held state and the display, and the matching byte or colour is sent to the
 * keyboard without undoing anything on refusal. Which controls are visible depends on the switch
 * and the selected mode together. The picture cache can be dropped and rebuilt, because the file
 * shown by each picture is remembered separately.
 */
#include "ui/main/LightingPanel.h"

#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QObject>
#include <QPalette>
#include <QPixmap>
#include <QSignalBlocker>
#include <utility>

#include "controls/CBitmapSlider.h"
#include "controls/CSkinColorBtn.h"
#include "controls/ColourPalettePopup.h"
#include "controls/ControlId.h"
#include "controls/FocusablePicture.h"
#include "lang/LanguageTables.h"
#include "model/LightingModeChoice.h"
#include "model/LightingModes.h"
#include "model/LightingRecord.h"
#include "platform/qt/WindowMessage.h"
#include "skin/qt/Placement.h"
#include "skin/qt/SkinImage.h"

namespace rx::ui {

namespace {

constexpr int kSliderPageSize = 10;

constexpr int kSwatchCount = 8;
constexpr int kColourChoiceCount = 4;

// Swatch colours, in swatch order.
constexpr model::Colour kSwatchColours[kSwatchCount] = {
    model::RgbColour(235, 99, 30), model::RgbColour(255, 0, 0),   model::RgbColour(0, 126, 255),
    model::RgbColour(90, 255, 0),  model::RgbColour(234, 255, 0), model::RgbColour(255, 192, 0),
    model::RgbColour(255, 0, 180), model::RgbColour(174, 0, 255)};

// Colour choice pictures of mode 17, plain and chosen.
constexpr const char* kChoicePlain[kColourChoiceCount] = {"hong.bmp", "huang.bmp", "lv.bmp",
                                                          "lan.bmp"};
constexpr const char* kChoiceChosen[kColourChoiceCount] = {"hongok.bmp", "huangok.bmp", "lvok.bmp",
                                                           "lanok.bmp"};

// The skin's progress pictures and slider thumbs.
constexpr int kProgressFrames = 10;  // "jdt1.bmp" to "jdt10.bmp"
constexpr int kThumbCount = 26;      // "0.bmp" to "25.bmp"
// The labels' text on the panel's dark background.
constexpr QColor kLabelTextColour(228, 228, 228);

bool IsKnownMode(int mode) {
    return model::IsKnownLightingMode(mode);
}

bool InModes(int mode, std::initializer_list<int> modes) {
    return std::find(modes.begin(), modes.end(), mode) != modes.end();
}

// The direction bitmaps of a mode: {first chosen, first plain, second chosen, second plain}, and
// the texts (section TEXT) that name the two directions.
struct DirectionPictures {
    // The bitmaps come in chosen and plain pairs because ShowDirection always draws one direction
    // as chosen and the other as plain.
    const char* firstOn;
    const char* firstOff;
    const char* secondOn;
    const char* secondOff;
    const char16_t* firstName;
    const char16_t* secondName;
};
// Mode 18 runs up and down, mode 12 inward and outward, and every other mode gets the left and
// right set. The fallback also answers for modes without direction controls, whose pictures are
// hidden anyway.
DirectionPictures DirectionPicturesOf(int mode) {
    if (mode == 18) {
        return {"updown.bmp", "upup.bmp",      "downdown.bmp",
                "downup.bmp", u"DIRECTION_UP", u"DIRECTION_DOWN"};
    }
    if (mode == 12) {
        return {"julongdown.bmp", "julong.bmp",        "kuosandown.bmp",
                "kuosan.bmp",     u"DIRECTION_INWARD", u"DIRECTION_OUTWARD"};
    }
    return {"leftdown.bmp", "leftup.bmp",      "rightdown.bmp",
            "rightup.bmp",  u"DIRECTION_LEFT", u"DIRECTION_RIGHT"};
}

// The direction controls and their skin keys; each mode group adds its suffix.
constexpr int kDirectionIds[] = {kDirectionLabelId, kFirstDirectionId, kSecondDirectionId};
// Parallel to kDirectionIds: index i names the same control in both arrays, and PlaceDirection
// depends on that.
constexpr const char16_t* kDirectionKeys[] = {u"CONTROL_BLFXStatic", u"CONTROL_BLFXLStaPic",
                                              u"CONTROL_BLFXRStaPic"};
// Indexed by DirectionGroup. Group 2 with the first direction picture gives the key
// "CONTROL_BLFXLStaPic3".
constexpr const char16_t* kDirectionSuffixes[] = {u"", u"2", u"3"};

// The mode group of the direction controls' places: 1 for modes 1 to 3, 2 for mode 12, else 0.
int DirectionGroup(int mode) {
    // Mode 2 gives group 1 and mode 12 gives group 2. Mode 18 also has direction controls but uses
    // the unsuffixed places of group 0.
    if (mode >= 1 && mode <= 3) {
        return 1;
    }
    return mode == 12 ? 2 : 0;
}

// Controls that screen readers know by the label beside them, which is their buddy.
struct LabelledControl {
    int labelId;
    int controlId;
};
// SetTexts dereferences both ids of each pair without a check, so a control named here must be
// created in the constructor.
constexpr LabelledControl kLabelledControls[] = {{kLightingSwitchLabelId, kLightingSwitchId},
                                                 {kBrightnessLabelId, kBrightnessSliderId},
                                                 {kSpeedLabelId, kSpeedSliderId},
                                                 {kStillColourLabelId, kStillColourId},
                                                 {kStillMulticolourLabelId, kStillMulticolourId},
                                                 {kModeColourLabelId, kModeColourId},
                                                 {kModeMulticolourLabelId, kModeMulticolourId},
                                                 {kUserColourLabelId, kSecondColourId},
                                                 {kBaseColourLabelId, kBaseColourId}};

// Controls without a label of their own, named by a text of section TEXT.
struct NamedControl {
    int controlId;
    const char16_t* key;
};
constexpr NamedControl kNamedControls[] = {{kModeListId, u"LIGHT_MODE_NAME"},
                                           {kUserSetListId, u"LIGHT_USER_SET_NAME"},
                                           {kFirstRgbBoxId, u"COLOR_NAME_RED"},
                                           {kFirstRgbBoxId + 1, u"COLOR_NAME_GREEN"},
                                           {kFirstRgbBoxId + 2, u"COLOR_NAME_BLUE"},
                                           {kFirstColourChoiceId, u"COLOR_NAME_RED"},
                                           {kFirstColourChoiceId + 1, u"COLOR_NAME_YELLOW"},
                                           {kFirstColourChoiceId + 2, u"COLOR_NAME_GREEN"},
                                           {kFirstColourChoiceId + 3, u"COLOR_NAME_BLUE"},
                                           {kFirstToolId, u"LIGHT_TOOL_COLOR"},
                                           {kSecondToolId, u"LIGHT_TOOL_BASE_COLOR"}};

// Clicks on the panel's pictures, reported as commands of their control ids.
class PictureClicks : public QObject {
  public:
    explicit PictureClicks(LightingPanel& panel) : panel_(panel) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The type is tested first, so the cast to QKeyEvent happens only for a key press.
        const bool keyPress = event->type() == QEvent::KeyPress &&
                              controls::FocusablePicture::IsPress(*static_cast<QKeyEvent*>(event));
        if (event->type() == QEvent::MouseButtonRelease || keyPress) {
            if (auto* widget = qobject_cast<QWidget*>(watched)) {
                // True from OnCommand stops the event here; false lets the picture handle it as
                // usual.
                return panel_.OnCommand(controls::ControlIdOf(*widget));
            }
        }
        return false;
    }

  private:
    LightingPanel& panel_;
};

template <typename Control>
Control* Make(QWidget& window, int id) {
    // The window becomes the Qt parent and deletes the control, so the panel's lists can hold
    // plain pointers.
    auto* control = new Control(&window);
    controls::SetControlId(*control, id);
    return control;
}

QPixmap SkinPicture(const QWidget& window, const std::filesystem::path& folder, const char* file) {
    // The device pixel ratio goes into the read, so the picture suits the screen's scaling. A
    // failed read gives a null pixmap, which leaves the label blank.
    const std::optional<QImage> image =
        skin::ReadSkinImageFor(folder / file, window.devicePixelRatioF());
    return image ? QPixmap::fromImage(*image) : QPixmap();
}

}  // namespace

// Answers only for controls that depend on the mode; ids that are always shown fall into the
// default, and ShowModeControls never asks about them. Mode 6, for example, shows brightness and
// the still colour controls but neither speed nor direction, while mode 18 shows direction without
// speed.
bool ShownInMode(int controlId, int mode) {
    if (!IsKnownMode(mode)) {
        return false;
    }
    switch (controlId) {
        case kModeListId:
        case kBrightnessLabelId:
        case kBrightnessSliderId:
            return true;
        case kSpeedLabelId:
        case kSpeedSliderId:
            return InModes(mode, {1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12, 13, 14, 15});
        case kDirectionLabelId:
        case kFirstDirectionId:
        case kSecondDirectionId:
            return InModes(mode, {1, 2, 3, 12, 18});
        case kModeColourLabelId:
        case kModeColourId:
        case kModeMulticolourLabelId:
        case kModeMulticolourId:
            return InModes(mode, {1, 2, 3, 5, 7, 8, 9, 10, 13, 14, 15});
        case kStillColourLabelId:
        case kStillColourId:
        case kStillMulticolourId:
        case kStillMulticolourLabelId:
            return InModes(mode, {6, 16});
        case kFirstColourChoiceId:
        case kFirstColourChoiceId + 1:
        case kFirstColourChoiceId + 2:
        case kFirstColourChoiceId + 3:
            return mode == 17;
        case kUserColourLabelId:
        case kSecondColourId:
        case kBaseColourLabelId:
        case kBaseColourId:
        case kToolLabelId:
        case kFirstToolId:
        case kSecondToolId:
        case kUserSetListId:
            return mode == model::kUserColourMode;
        default:
            return false;
    }
}

LightingPanel::LightingPanel(QWidget& window) : window_(window) {
    // The four helpers and direct entries all append to controls_, which Control, Place and
    // SetTexts walk. Only this helper sets a light text key, so a non-null key also means the
    // control is a QLabel.
    auto label = [&](int id, const char16_t* key, const char16_t* text, bool shown) {
        auto* control = Make<QLabel>(window, id);
        // By the palette: a style sheet would give each label style-sheet rules held for good.
        QPalette palette = control->palette();
        palette.setColor(QPalette::WindowText, kLabelTextColour);
        control->setPalette(palette);
        controls_.push_back({control, key, text, shown});
    };
    auto picture = [&](int id, const char16_t* key, const char* file, bool shown) {
        auto* control = Make<controls::FocusablePicture>(window, id);
        control->setScaledContents(true);
        controls_.push_back({control, key, nullptr, shown});
        // The file kept here is the picture's first look. Later looks are recorded in shown_ by
        // ShowBitmap.
        pictures_.emplace_back(control, file);
    };
    auto colourButton = [&](int id, const char16_t* key) {
        auto* button = Make<controls::CSkinColorBtn>(window, id);
        controls_.push_back({button, key, nullptr, false});
        QObject::connect(button, &controls::CSkinColorBtn::popupOpened, &colourReceiver_,
                         [this, button] {
                             // The button and profile are noted when the pop-up opens, so
                             // OnColourChosen can tell whether the choice still belongs to the
                             // same situation.
                             colourPick_ = {button, profile_};
                         });
        QObject::connect(button, &controls::CSkinColorBtn::colourSelected, &colourReceiver_,
                         [this, button](std::uint32_t colour) { OnColourChosen(*button, colour); });
    };

    // In the placing order of the skin.
    label(kReportRateLabelId, u"CONTROL_UsbStatic", u"Usb", true);
    label(kRgbLabelId, u"CONTROL_RGBStatic", nullptr, true);
    label(kLightingSwitchLabelId, u"CONTROL_DengStatic", u"Deng", true);
    picture(kLightingSwitchId, u"CONTROL_DengStaPic", "dengup.bmp", true);
    modeList_ = Make<QComboBox>(window, kModeListId);
    controls_.push_back({modeList_, u"CONTROL_XGcombox", nullptr, false});
    // The activated signal comes from a choice by the user, not from setCurrentIndex, so refilling
    // the list in Refresh writes no mode.
    QObject::connect(modeList_, &QComboBox::activated, &window_,
                     [this](int index) { ChooseMode(index); });
    picture(kProgressPictureId, u"CONTROL_JDTStatic", "jdt1.bmp", false);
    // Must directly follow the picture call, as it takes the entry that call has just appended.
    progress_ = controls_.back().control;
    progress_->setFocusPolicy(Qt::NoFocus);  // it only shows
    label(kBrightnessLabelId, u"CONTROL_LightStatic", u"Light", false);
    brightness_ = Make<controls::CBitmapSlider>(window, kBrightnessSliderId);
    controls_.push_back({brightness_, u"CONTROL_LightSlider", nullptr, false});
    label(kSpeedLabelId, u"CONTROL_SpeedStatic", u"Speed", false);
    speed_ = Make<controls::CBitmapSlider>(window, kSpeedSliderId);
    controls_.push_back({speed_, u"CONTROL_SpeedSlider", nullptr, false});
    label(kDirectionLabelId, u"CONTROL_BLFXStatic", u"FX", false);
    picture(kFirstDirectionId, u"CONTROL_BLFXLStaPic", "leftup.bmp", false);
    picture(kSecondDirectionId, u"CONTROL_BLFXRStaPic", "rightup.bmp", false);
    label(kStillColourLabelId, u"CONTROL_FYYSStatic", u"Color", false);
    colourButton(kStillColourId, u"CONTROL_FYYSButton");
    picture(kStillMulticolourId, u"CONTROL_FYSJSStaPic", "sjsup.bmp", false);
    label(kStillMulticolourLabelId, u"CONTROL_FYSJSStatic", u"DC", false);
    picture(kFirstColourChoiceId, u"CONTROL_HONGPIC", "hong.bmp", false);
    picture(kFirstColourChoiceId + 1, u"CONTROL_HUANGPIC", "huang.bmp", false);
    picture(kFirstColourChoiceId + 2, u"CONTROL_LVPIC", "lv.bmp", false);
    picture(kFirstColourChoiceId + 3, u"CONTROL_LANPIC", "lan.bmp", false);
    label(kModeColourLabelId, u"CONTROL_HXysStatic", u"Color", false);
    colourButton(kModeColourId, u"CONTROL_HXysButton");
    label(kModeMulticolourLabelId, u"CONTROL_HXsjsStatic", u"DC", false);
    picture(kModeMulticolourId, u"CONTROL_HXsjsStaPic", "sjsup.bmp", false);
    label(kUserColourLabelId, u"CONTROL_USERysStatic", u"Color", false);
    colourButton(kSecondColourId, u"CONTROL_USERysButton");
    label(kBaseColourLabelId, u"CONTROL_USERjsStatic", u"JColor", false);
    colourButton(kBaseColourId, u"CONTROL_USERjsButton");
    label(kToolLabelId, u"CONTROL_USERgjStatic", u"Tool", false);
    picture(kFirstToolId, u"CONTROL_USERgjStaPic1", "user1up.bmp", false);
    picture(kSecondToolId, u"CONTROL_USERgjStaPic2", "user2up.bmp", false);
    static const char* const kSwatches[] = {"Color1.bmp", "Color2.bmp", "Color3.bmp", "Color4.bmp",
                                            "Color5.bmp", "Color6.bmp", "Color7.bmp", "Color8.bmp"};
    static const char16_t* const kSwatchKeys[] = {
        u"CONTROL_Color1", u"CONTROL_Color2", u"CONTROL_Color3", u"CONTROL_Color4",
        u"CONTROL_Color5", u"CONTROL_Color6", u"CONTROL_Color7", u"CONTROL_Color8"};
    for (int i = 0; i < 8; ++i) {
        picture(kFirstSwatchId + i, kSwatchKeys[i], kSwatches[i], false);
    }
    userSets_ = Make<QComboBox>(window, kUserSetListId);
    userSets_->setEditable(true);
    // An edited name replaces the selected set's name; it never becomes an eleventh entry.
    userSets_->setInsertPolicy(QComboBox::NoInsert);
    controls_.push_back({userSets_, u"CONTROL_umCombo", nullptr, false});
    QObject::connect(userSets_, &QComboBox::activated, &window_,
                     [this](int index) { ChooseUserSet(index); });
    // Editing also finishes when the field loses focus, so this fires without any change of name;
    // RenameSelectedUserSet sorts those cases out.
    QObject::connect(userSets_->lineEdit(), &QLineEdit::editingFinished, &window_,
                     [this] { RenameSelectedUserSet(); });
    clickFilter_ = std::make_unique<PictureClicks>(*this);
    // Runs after the last picture is made; one added below this loop would get no clicks.
    for (const auto& [control, file] : pictures_) {
        control->installEventFilter(clickFilter_.get());
    }
    static const char16_t* const kRgbKeys[] = {u"COLOR_R", u"COLOR_G", u"COLOR_B"};
    for (int i = 0; i < 3; ++i) {
        auto* box = Make<QLineEdit>(window, kFirstRgbBoxId + i);
        controls_.push_back({box, kRgbKeys[i], nullptr, true});
        // A number above 255 is corrected in the box; nothing else is checked or written.
        QObject::connect(box, &QLineEdit::textEdited, box, [box](const QString& text) {
            bool number = false;
            // The conversion runs before the second test reads its flag, so the order of the two
            // matters. Typing 300 turns into 255, while text that is not a number converts to 0
            // and is left alone. setText does not emit textEdited, so the correction does not call
            // this handler again.
            if (text.toLongLong(&number) > 255 && number) {
                box->setText(QStringLiteral("255"));
            }
        });
    }
}

void LightingPanel::Place(const skin::LayoutFile& layout, const std::filesystem::path& skinFolder) {
    // The places for all three groups are read once, since the layout is not kept and
    // PlaceDirection needs them at each mode change.
    for (int group = 0; group < 3; ++group) {
        for (int i = 0; i < 3; ++i) {
            directionRects_[group][i] =
                layout.Rect(skin::kButtonSection,
                            std::u16string(kDirectionKeys[i]) + kDirectionSuffixes[group]);
        }
    }
    // Set before any picture is shown: Bitmap and ShowThumb give nothing while the folder is
    // empty.
    skinFolder_ = skinFolder;
    for (const Placed& placed : controls_) {
        // A control the skin does not name keeps the place it was made with.
        static_cast<void>(
            skin::PlaceControl(*placed.control, layout, skin::kButtonSection, placed.skinKey));
        // Controls that depend on the mode start hidden, and ShowModeControls brings them out once
        // the switch is on.
        placed.control->setVisible(placed.shownInEveryMode);
    }
    for (const auto& [control, file] : pictures_) {
        // Each picture gets its first look again, whatever the model holds, so a Refresh is needed
        // afterwards to show the real state.
        ShowBitmap(control, file);
    }
    for (auto* slider : {brightness_, speed_}) {
        ShowThumb(slider, 0);
        slider->SetPageSize(kSliderPageSize);
        // The move is posted as a window message instead of being handled inside the slider's
        // signal, so it reaches OnSlider later, through the window.
        QObject::connect(slider, &controls::CBitmapSlider::positionNotified, &window_,
                         [this](int id, int position) {
                             // Refused only while the window closes: no one to move for.
                             static_cast<void>(platform::PostWindowMessage(
                                 &window_, {controls::kSliderNotifyMessage,
                                            static_cast<std::uint64_t>(id), position}));
                         });
    }
    brightness_->SetRange(model::kLowestBrightness, model::kHighestBrightness);
    // The speed slider runs against the stored value: its right end, position kSlowestSpeed,
    // stands for speed 0.
    speed_->SetRange(0, model::kSlowestSpeed);
}

void LightingPanel::SetTexts(int languageIndex) {
    // Kept for ShowDirection, which loads the direction names later because they change with the
    // mode.
    textLanguage_ = languageIndex;
    const QString other =
        QString::fromStdU16String(skin::LoadText(u"LIGHT_OTHER_COLOR", languageIndex));
    for (int id : {kModeColourId, kStillColourId, kSecondColourId, kBaseColourId}) {
        static_cast<controls::CSkinColorBtn*>(Control(id))->EnableOtherButton(other);
    }
    for (const Placed& placed : controls_) {
        // Labels only. The RGB label has no text key and gets its fixed text below.
        if (placed.lightKey) {
            static_cast<QLabel*>(placed.control)
                ->setText(
                    QString::fromStdU16String(skin::LoadLightText(placed.lightKey, languageIndex)));
        }
    }
    if (auto* rgb = qobject_cast<QLabel*>(controls::FindControl(window_, kRgbLabelId))) {
        rgb->setText(QStringLiteral("RGB"));
    }
    // Has to come after the labels got their texts, because each control's accessible name is
    // copied from its label.
    for (const LabelledControl& labelled : kLabelledControls) {
        auto* label = static_cast<QLabel*>(Control(labelled.labelId));
        QWidget* control = Control(labelled.controlId);
        label->setBuddy(control);
        control->setAccessibleName(label->text());
    }
    for (const NamedControl& named : kNamedControls) {
        Control(named.controlId)
            ->setAccessibleName(
                QString::fromStdU16String(skin::LoadText(named.key, languageIndex)));
    }
    // The edit field of the set list takes the focus of its own.
    userSets_->lineEdit()->setAccessibleName(userSets_->accessibleName());
}

void LightingPanel::ShowProgressFrame(int frame) {
    // Frame 7 shows "jdt7.bmp". Frames such as 0 or 11 are ignored, and the picture last shown
    // stays.
    if (frame >= 1 && frame <= kProgressFrames) {
        ShowBitmap(progress_, "jdt" + std::to_string(frame) + ".bmp");
    }
}

void LightingPanel::ReleasePictures() {
    // Set first, so that from here on ShowBitmap only records file names and ShowThumb does
    // nothing until the pictures are restored.
    released_ = true;
    for (const auto& [label, file] : shown_) {
        static_cast<QLabel*>(label)->setPixmap(QPixmap());
    }
    // Pixmaps share their data, so the memory is freed only when both the labels and this cache
    // have let go of it.
    bitmaps_.clear();
    for (auto* slider : {brightness_, speed_}) {
        slider->SetPicture(QPixmap());
    }
}

void LightingPanel::RestorePictures() {
    if (!released_) {
        return;
    }
    // Cleared before the thumbs are drawn, since ShowThumb refuses while it is set.
    released_ = false;
    // shown_ holds the newest file of each picture, including changes made while the pictures were
    // released.
    for (const auto& [label, file] : shown_) {
        static_cast<QLabel*>(label)->setPixmap(Bitmap(file));
    }
    for (auto* slider : {brightness_, speed_}) {
        // No file is recorded for thumbs; the slider's own position is enough to find the right
        // one.
        ShowThumb(slider, slider->Pos());
    }
}

}  // namespace rx::ui

namespace rx::ui {

// Walks the list of placed controls and returns null for an unknown id. Callers that cast the
// result without a test pass ids the constructor has created.
QWidget* LightingPanel::Control(int controlId) const {
    for (const Placed& placed : controls_) {
        if (controls::ControlIdOf(*placed.control) == controlId) {
            return placed.control;
        }
    }
    return nullptr;
}

std::vector<int> LightingPanel::PictureIds() const {
    std::vector<int> ids;
    for (const auto& [control, file] : pictures_) {
        ids.push_back(controls::ControlIdOf(*control));
    }
    return ids;
}

QPixmap LightingPanel::Thumb(int position) const {
    // Positions outside the thumb files use the nearest one: 40 shows "25.bmp" and -3 shows
    // "0.bmp".
    const int shown = std::clamp(position, 0, kThumbCount - 1);
    return SkinPicture(window_, skinFolder_, (std::to_string(shown) + ".bmp").c_str());
}

void LightingPanel::SetPicture(int controlId, const char* file) {
    // An unknown id, or a control that is not a label, is passed over silently.
    if (auto* picture = qobject_cast<QLabel*>(Control(controlId))) {
        ShowBitmap(picture, file);
    }
}

QPixmap LightingPanel::Bitmap(const std::string& file) {
    if (skinFolder_.empty()) {
        return {};  // not placed yet
    }
    // The entry is made before the file is read, so a failed read is remembered as an empty pixmap
    // and not tried again until the cache is cleared.
    const auto [it, added] = bitmaps_.try_emplace(file);
    if (added) {
        it->second = SkinPicture(window_, skinFolder_, file.c_str());
    }
    return it->second;
}

void LightingPanel::ShowBitmap(QWidget* label, std::string file) {
    // While released only the name is noted. Loading here would fill the cache that
    // ReleasePictures has just emptied.
    if (!released_) {
        static_cast<QLabel*>(label)->setPixmap(Bitmap(file));
    }
    shown_[label] = std::move(file);
}

void LightingPanel::ShowThumb(controls::CBitmapSlider* slider, int position) {
    if (!skinFolder_.empty() && !released_) {
        slider->SetPicture(Thumb(position));
    }
}

void LightingPanel::Attach(model::LightingModel& lighting, model::LightingPreview& preview) {
    // Both pointers are set together, so code that has checked lighting_ may use preview_ as well.
    // Neither object is owned, and both must outlive their use here.
    lighting_ = &lighting;
    preview_ = &preview;
}

void LightingPanel::SetModeChosenHandler(std::function<void(int)> handler) {
    onModeChosen_ = std::move(handler);
}

void LightingPanel::SetSwitchClickHandler(std::function<void()> handler) {
    onSwitchClick_ = std::move(handler);
}

void LightingPanel::SetKeyColoursChangedHandler(std::function<void()> handler) {
    onKeyColoursChanged_ = std::move(handler);
}

int LightingPanel::SelectedMode() const {
    if (!lighting_) {
        return -1;
    }
    // The mode comes from the list's selection, not from the model's state, so it is only right
    // once Refresh has filled the list.
    return lighting_->Modes().ModeAt(modeList_->currentIndex());
}

void LightingPanel::WriteField(std::size_t offset, std::uint8_t value) {
    // Writes one byte at the given offset of the current profile's record. Callers have checked
    // lighting_ and have already updated the held state.
    const std::array<std::uint8_t, 1> byte{value};
    // The panel neither retries nor undoes its display when the keyboard refuses.
    static_cast<void>(lighting_->WriteLightingField(profile_, offset, byte));
}

void LightingPanel::WriteColour(model::Colour colour) {
    if (!lighting_) {
        return;
    }
    model::LightingState& state = lighting_->State();
    // Picking a colour ends multicolour, so the held state changes first and the multicolour
    // pictures are redrawn from it below.
    state.multicolour = false;
    state.colour = colour;
    // As every write of the panel: the display follows the user's choice, refused or not.
    static_cast<void>(lighting_->WriteColour(profile_, colour));
    ShowHeldColour();
    ShowMulticolour();
}

void LightingPanel::OnColourChosen(controls::CSkinColorBtn& button, std::uint32_t colour) {
    if (!lighting_) {
        return;
    }
    // Taking the pick also clears it, so one opened pop-up is good for one choice; a second signal
    // without a new pop-up fails the button test below.
    const ColourPick pick = std::exchange(colourPick_, {});
    // Cancelling the "other" entry takes the automatic colour.
    const std::uint32_t chosen =
        colour == controls::kNoColour ? button.GetAutomaticColor() : colour;
    // The pop-up and its colour dialog leave the window running: a keyboard event may have
    // changed the profile or switched lighting off meanwhile. Such a choice is dropped, and the
    // button shows the held colour again.
    if (pick.button != &button || pick.profile != profile_ || !button.isVisibleTo(&window_) ||
        chosen == controls::kNoColour) {
        ShowHeldColour();
        ShowUserColours();
        return;
    }
    const int id = controls::ControlIdOf(button);
    // The mode and still buttons share the one held colour and differ only in the option cleared
    // here. The other two buttons belong to the user-colour tools and are not written as the
    // profile's colour.
    if (id == kModeColourId || id == kStillColourId) {
        if (id == kStillColourId) {
            lighting_->State().modeSevenOption = false;
        }
        WriteColour(chosen);
    } else {
        OnUserColour(id, chosen);
    }
}

void LightingPanel::ShowHeldColour() {
    // The held colour is also the automatic one, so a cancelled "other" entry keeps it.
    const model::Colour colour = lighting_->State().colour;
    // Both buttons are updated whichever is visible, so a change of mode finds the right colour
    // already there.
    for (int id : {kModeColourId, kStillColourId}) {
        auto* button = static_cast<controls::CSkinColorBtn*>(Control(id));
        button->SetColor(colour);
        button->SetAutomaticColor(colour);
    }
}

void LightingPanel::ShowUserColours() {
    const model::UserSetTools& tools = lighting_->Tools();
    for (const auto& [id, colour] : {std::pair{kSecondColourId, tools.secondColour},
                                     std::pair{kBaseColourId, tools.baseColour}}) {
        auto* button = static_cast<controls::CSkinColorBtn*>(Control(id));
        button->SetColor(colour);
        button->SetAutomaticColor(colour);
    }
}

void LightingPanel::ShowModeControls(int mode) {
    for (const Placed& placed : controls_) {
        const int id = controls::ControlIdOf(*placed.control);
        // Always-shown controls and the progress picture are left alone. With the switch off every
        // other control is hidden, whatever the mode.
        if (!placed.shownInEveryMode && placed.control != progress_) {
            placed.control->setVisible(switchOn_ && ShownInMode(id, mode));
        }
    }
}

void LightingPanel::PlaceDirection(int mode) {
    // DirectionGroup returns 0, 1 or 2, which matches the three rows filled in Place.
    const auto& rects = directionRects_[static_cast<std::size_t>(DirectionGroup(mode))];
    for (int i = 0; i < 3; ++i) {
        if (QWidget* control = Control(kDirectionIds[i])) {
            const skin::LayoutRect& rect = rects[static_cast<std::size_t>(i)];
            // Sizes are held between 0 and Qt's widget maximum, so a negative width from the
            // layout becomes 0.
            control->setGeometry(rect.x, rect.y, std::clamp(rect.w, 0, QWIDGETSIZE_MAX),
                                 std::clamp(rect.h, 0, QWIDGETSIZE_MAX));
        }
    }
}

void LightingPanel::ShowDirection(int mode) {
    const DirectionPictures pictures = DirectionPicturesOf(mode);
    // Any value other than kFirstDirection shows as the second, so exactly one picture looks
    // chosen. In mode 12 the first direction gives "julongdown.bmp" beside "kuosan.bmp".
    const bool first = lighting_->State().direction == model::kFirstDirection;
    SetPicture(kFirstDirectionId, first ? pictures.firstOn : pictures.firstOff);
    SetPicture(kSecondDirectionId, first ? pictures.secondOff : pictures.secondOn);
    const auto name = [this](const char16_t* key) {
        return QString::fromStdU16String(skin::LoadText(key, textLanguage_));
    };
    Control(kFirstDirectionId)->setAccessibleName(name(pictures.firstName));
    Control(kSecondDirectionId)->setAccessibleName(name(pictures.secondName));
}

void LightingPanel::ShowMulticolour() {
    const char* file = lighting_->State().multicolour ? "sjsdown.bmp" : "sjsup.bmp";
    SetPicture(kModeMulticolourId, file);
    SetPicture(kStillMulticolourId, file);
}

void LightingPanel::ShowColourChoice() {
    int choice = lighting_->State().colourChoice;
    // A held value outside 0 to 3 is drawn as the first choice. The state itself is not corrected,
    // so nothing is written merely by showing it.
    if (choice < 0 || choice >= kColourChoiceCount) {
        choice = 0;
    }
    for (int i = 0; i < kColourChoiceCount; ++i) {
        SetPicture(kFirstColourChoiceId + i, i == choice ? kChoiceChosen[i] : kChoicePlain[i]);
    }
}

void LightingPanel::ShowTool() {
    const bool base = lighting_->Tools().tool == model::kToolBaseColour;
    SetPicture(kFirstToolId, base ? "user1up.bmp" : "user1down.bmp");
    SetPicture(kSecondToolId, base ? "user2down.bmp" : "user2up.bmp");
}

void LightingPanel::ShowUserColourMode() {
    // Clearing and refilling would make the list report index changes; the blocker keeps it quiet
    // until the function returns.
    const QSignalBlocker quiet(userSets_);
    userSets_->clear();
    for (const std::u16string& name : lighting_->UserSetNames()) {
        userSets_->addItem(QString::fromStdU16String(name));
    }
    userSets_->setCurrentIndex(lighting_->CurrentUserSet());
    ShowTool();
    ShowUserColours();
}

void LightingPanel::KeyColoursChanged() {
    if (onKeyColoursChanged_) {
        onKeyColoursChanged_();
    }
}

void LightingPanel::ChooseUserSet(int set) {
    // The index is checked here because the list may report -1 or an entry beyond the sets the
    // model has.
    if (!lighting_ || set < 0 || set >= model::kUserSetCount) {
        return;
    }
    // A set that cannot be loaded leaves the one shown; the user sees which it is.
    static_cast<void>(lighting_->SelectUserSet(set));
    // The list is rebuilt from the model's current set, not from the requested one, so a failed
    // load puts the selection back.
    ShowUserColourMode();
    KeyColoursChanged();
}

void LightingPanel::RenameSelectedUserSet() {
    const int set = userSets_->currentIndex();
    if (!lighting_ || set < 0 || set >= model::kUserSetCount) {
        return;
    }
    const QString name = userSets_->currentText();
    // Leaving the field without a change ends here, so the name is not written again.
    if (name == userSets_->itemText(set)) {
        return;
    }
    userSets_->setItemText(set, name);
    // A name the colour file cannot take is still shown for this session.
    static_cast<void>(lighting_->RenameUserSet(set, name.toStdU16String()));
}

void LightingPanel::OnUserColour(int controlId, model::Colour colour) {
    if (!lighting_) {
        return;
    }
    if (controlId == kSecondColourId) {
        // The second colour only affects keys painted later, so no key look is refreshed. The base
        // colour does refresh it, and is skipped when unchanged.
        static_cast<void>(lighting_->SetSecondColour(colour));  // kept in the tools as chosen
    } else if (controlId == kBaseColourId && colour != lighting_->Tools().baseColour) {
        static_cast<void>(lighting_->SetBaseColour(colour));  // kept in the tools as chosen
        KeyColoursChanged();
    }
    ShowUserColourMode();
}

void LightingPanel::Refresh(int profile, int languageIndex) {
    if (!lighting_) {
        return;
    }
    // Every later write goes to this profile. A pop-up opened under the earlier one is recognised
    // by the difference.
    profile_ = profile;
    const model::LightingState& state = lighting_->State();
    const int brightness =
        std::clamp(state.brightness, model::kLowestBrightness, model::kHighestBrightness);
    // The slider shows the speed reversed: speed 0 stands at position kSlowestSpeed, and speed
    // kSlowestSpeed at position 0. OnSlider does the same subtraction to get back.
    const int speedPosition =
        std::clamp(model::kSlowestSpeed - state.speed, 0, model::kSlowestSpeed);
    brightness_->SetPos(brightness);
    speed_->SetPos(speedPosition);
    ShowThumb(brightness_, brightness);
    ShowThumb(speed_, speedPosition);
    ShowHeldColour();
    ShowMulticolour();
    ShowColourChoice();
    // Takes the mode from the state, because the list that SelectedMode reads is refilled only
    // further down.
    ShowDirection(state.mode);
    ShowUserColourMode();

    modeList_->clear();
    for (const std::u16string& name : lighting_->Modes().Names(languageIndex)) {
        modeList_->addItem(QString::fromStdU16String(name));
    }
    modeList_->setCurrentIndex(lighting_->Modes().IndexOfMode(state.mode));
    // Comes after the list has its selection, since ShowSwitch asks SelectedMode which controls to
    // show.
    ShowSwitch(state.lightingEditMode);
    PlaceDirection(state.mode);
}

void LightingPanel::ShowSwitch(bool on) {
    switchOn_ = on;
    SetPicture(kLightingSwitchId, on ? "dengdown.bmp" : "dengup.bmp");
    ShowModeControls(SelectedMode());
}

void LightingPanel::ChooseMode(int listIndex) {
    if (!lighting_) {
        return;
    }
    const int mode = lighting_->Modes().ModeAt(listIndex);
    // The preview is told to reset before the new mode is in the state it reads at its next step.
    preview_->RequestReset();
    lighting_->State().mode = mode;
    // The panel shows the chosen mode whether or not the keyboard took it, as every write here.
    static_cast<void>(model::WriteLightingMode(*lighting_, profile_, mode));
    PlaceDirection(mode);
    ShowDirection(mode);
    ShowModeControls(mode);
    // Called last, when the state and the panel already agree on the new mode; the handler then
    // redraws the key frames.
    if (onModeChosen_) {
        onModeChosen_(mode);
    }
}

void LightingPanel::OnSlider(int controlId, int position) {
    if (!lighting_) {
        return;
    }
    model::LightingState& state = lighting_->State();
    if (controlId == kBrightnessSliderId) {
        ShowThumb(brightness_, position);
        // A message that only repeats the held value moves the thumb but writes nothing to the
        // keyboard.
        if (position != state.brightness) {
            state.brightness = position;
            WriteField(model::kBrightnessOffset, static_cast<std::uint8_t>(position));
        }
    } else if (controlId == kSpeedSliderId) {
        ShowThumb(speed_, position);
        // Reverses the subtraction made in Refresh: position 0 gives kSlowestSpeed, and each step
        // to the right lowers the stored value by one.
        const int speed = model::kSlowestSpeed - position;
        if (speed != state.speed) {
            state.speed = speed;
            WriteField(model::kSpeedOffset, static_cast<std::uint8_t>(speed));
        }
    }
}

bool LightingPanel::OnCommand(int controlId) {
    // Handled before the model is checked, as the click goes to the handler and touches no
    // lighting state here.
    if (controlId == kLightingSwitchId) {
        if (onSwitchClick_) {
            onSwitchClick_();
        }
        return true;
    }
    if (!lighting_) {
        return false;
    }
    model::LightingState& state = lighting_->State();
    if (controlId == kFirstDirectionId || controlId == kSecondDirectionId) {
        // The state changes first because ShowDirection and the byte written below are both taken
        // from it.
        state.direction =
            controlId == kFirstDirectionId ? model::kFirstDirection : model::kSecondDirection;
        ShowDirection(SelectedMode());
        WriteField(model::kDirectionOffset, static_cast<std::uint8_t>(state.direction));
        return true;
    }
    if (controlId == kModeMulticolourId || controlId == kStillMulticolourId) {
        // Both multicolour pictures flip the same flag, and ShowMulticolour redraws the two
        // together. The still one also flips modeSevenOption, which picking a still colour clears.
        state.multicolour = !state.multicolour;
        if (controlId == kStillMulticolourId) {
            state.modeSevenOption = !state.modeSevenOption;
        }
        ShowMulticolour();
        WriteField(model::kMulticolourOffset, state.multicolour ? 1 : 0);
        return true;
    }
    if (controlId == kFirstToolId || controlId == kSecondToolId) {
        static_cast<void>(lighting_->SetTool(controlId == kFirstToolId ? model::kToolSecondColour
                                                                       : model::kToolBaseColour));
        // Draws the tool the model now holds, not the one clicked, so the pictures stay true if
        // the model did not take it.
        ShowTool();
        return true;
    }
    if (controlId >= kFirstColourChoiceId &&
        controlId < kFirstColourChoiceId + kColourChoiceCount) {
        // The id's distance from the first choice is the stored value: the third picture gives 2.
        // The range test above keeps it within 0 to 3.
        state.colourChoice = controlId - kFirstColourChoiceId;
        ShowColourChoice();
        WriteField(model::kColourChoiceOffset, static_cast<std::uint8_t>(state.colourChoice));
        return true;
    }
    if (controlId >= kFirstSwatchId && controlId < kFirstSwatchId + kSwatchCount) {
        // A swatch writes its colour but leaves the held colour and the colour buttons alone.
        const model::Colour colour = kSwatchColours[controlId - kFirstSwatchId];
        static_cast<void>(lighting_->WriteColour(profile_, colour));
        const int channels[] = {model::RedOf(colour), model::GreenOf(colour),
                                model::BlueOf(colour)};
        for (int i = 0; i < 3; ++i) {
            // The boxes show the written colour's channels: the second swatch fills in 255, 0 and
            // 0. Setting the text this way does not set off the correction handler.
            if (auto* box = qobject_cast<QLineEdit*>(Control(kFirstRgbBoxId + i))) {
                box->setText(QString::number(channels[i]));
            }
        }
        return true;
    }
    // No picture command matched, so the event filter passes the click on. The progress picture
    // ends here.
    return false;
}

}  // namespace rx::ui
