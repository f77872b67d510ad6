#include "ui/main/LightingPanel.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>

#include "controls/CBitmapSlider.h"
#include "controls/CSkinColorBtn.h"
#include "controls/ColourPalettePopup.h"
#include "controls/ControlId.h"
#include "platform/qt/WindowMessage.h"
#include "skin/LanguageTables.h"
#include "skin/qt/Placement.h"
#include "skin/qt/SkinImage.h"

namespace rx::ui {

namespace {

constexpr int kBrightnessMinimum = 1;
constexpr int kBrightnessMaximum = 14;
constexpr int kSpeedMaximum = 9;
constexpr int kSliderPageSize = 10;

template <typename Control>
Control* Make(QWidget& window, int id) {
    auto* control = new Control(&window);
    controls::SetControlId(*control, id);
    return control;
}

QPixmap SkinPicture(const std::filesystem::path& folder, const char* file) {
    const std::optional<QImage> image = skin::ReadSkinImage(folder / file);
    return image ? QPixmap::fromImage(*image) : QPixmap();
}

}  // namespace

LightingPanel::LightingPanel(QWidget& window) : window_(window) {
    auto label = [&](int id, const char16_t* key, const char16_t* text, bool shown) {
        auto* control = Make<QLabel>(window, id);
        control->setStyleSheet(QStringLiteral("color: rgb(228, 228, 228);"));
        controls_.push_back({control, key, text, shown});
    };
    auto picture = [&](int id, const char16_t* key, const char* file, bool shown) {
        auto* control = Make<QLabel>(window, id);
        control->setScaledContents(true);
        controls_.push_back({control, key, nullptr, shown});
        pictures_.emplace_back(control, file);
    };
    auto colourButton = [&](int id, const char16_t* key) {
        controls_.push_back({Make<controls::CSkinColorBtn>(window, id), key, nullptr, false});
    };

    // In the placing order of the skin.
    label(1204, u"CONTROL_UsbStatic", u"Usb", true);
    label(1207, u"CONTROL_RGBStatic", nullptr, true);
    label(1171, u"CONTROL_DengStatic", u"Deng", true);
    picture(1167, u"CONTROL_DengStaPic", "dengup.bmp", true);
    controls_.push_back(
        {Make<QComboBox>(window, kModeListId), u"CONTROL_XGcombox", nullptr, false});
    picture(1177, u"CONTROL_JDTStatic", "jdt1.bmp", false);
    progress_ = controls_.back().control;
    label(1172, u"CONTROL_LightStatic", u"Light", false);
    brightness_ = Make<controls::CBitmapSlider>(window, kBrightnessSliderId);
    controls_.push_back({brightness_, u"CONTROL_LightSlider", nullptr, false});
    label(1166, u"CONTROL_SpeedStatic", u"Speed", false);
    speed_ = Make<controls::CBitmapSlider>(window, kSpeedSliderId);
    controls_.push_back({speed_, u"CONTROL_SpeedSlider", nullptr, false});
    label(1148, u"CONTROL_BLFXStatic", u"FX", false);
    picture(1149, u"CONTROL_BLFXLStaPic", "leftup.bmp", false);
    picture(1150, u"CONTROL_BLFXRStaPic", "rightup.bmp", false);
    label(1151, u"CONTROL_FYYSStatic", u"Color", false);
    colourButton(1152, u"CONTROL_FYYSButton");
    picture(1175, u"CONTROL_FYSJSStaPic", "sjsup.bmp", false);
    label(1176, u"CONTROL_FYSJSStatic", u"DC", false);
    picture(1194, u"CONTROL_HONGPIC", "hong.bmp", false);
    picture(1195, u"CONTROL_HUANGPIC", "huang.bmp", false);
    picture(1196, u"CONTROL_LVPIC", "lv.bmp", false);
    picture(1197, u"CONTROL_LANPIC", "lan.bmp", false);
    label(1154, u"CONTROL_HXysStatic", u"Color", false);
    colourButton(1155, u"CONTROL_HXysButton");
    label(1173, u"CONTROL_HXsjsStatic", u"DC", false);
    picture(1156, u"CONTROL_HXsjsStaPic", "sjsup.bmp", false);
    label(1159, u"CONTROL_USERysStatic", u"Color", false);
    colourButton(1160, u"CONTROL_USERysButton");
    label(1161, u"CONTROL_USERjsStatic", u"JColor", false);
    colourButton(1162, u"CONTROL_USERjsButton");
    label(1163, u"CONTROL_USERgjStatic", u"Tool", false);
    picture(1164, u"CONTROL_USERgjStaPic1", "user1up.bmp", false);
    picture(1165, u"CONTROL_USERgjStaPic2", "user2up.bmp", false);
    static const char* const kSwatches[] = {"Color1.bmp", "Color2.bmp", "Color3.bmp", "Color4.bmp",
                                            "Color5.bmp", "Color6.bmp", "Color7.bmp", "Color8.bmp"};
    static const char16_t* const kSwatchKeys[] = {
        u"CONTROL_Color1", u"CONTROL_Color2", u"CONTROL_Color3", u"CONTROL_Color4",
        u"CONTROL_Color5", u"CONTROL_Color6", u"CONTROL_Color7", u"CONTROL_Color8"};
    for (int i = 0; i < 8; ++i) {
        picture(1211 + i, kSwatchKeys[i], kSwatches[i], true);
    }
    auto* userSets = Make<QComboBox>(window, 1198);
    userSets->setEditable(true);
    controls_.push_back({userSets, u"CONTROL_umCombo", nullptr, false});
    static const char16_t* const kRgbKeys[] = {u"COLOR_R", u"COLOR_G", u"COLOR_B"};
    for (int i = 0; i < 3; ++i) {
        controls_.push_back({Make<QLineEdit>(window, 1208 + i), kRgbKeys[i], nullptr, true});
    }
}

void LightingPanel::Place(const skin::LayoutFile& layout, const std::filesystem::path& skinFolder) {
    for (const Placed& placed : controls_) {
        skin::PlaceControl(*placed.control, layout, skin::kButtonSection, placed.skinKey);
        placed.control->setVisible(placed.shownInEveryMode);
    }
    for (const auto& [control, file] : pictures_) {
        static_cast<QLabel*>(control)->setPixmap(SkinPicture(skinFolder, file));
    }
    for (int frame = 1; frame <= 10; ++frame) {
        progressFrames_.push_back(
            SkinPicture(skinFolder, ("jdt" + std::to_string(frame) + ".bmp").c_str()));
    }
    const QPixmap thumb = SkinPicture(skinFolder, "0.bmp");
    for (auto* slider : {brightness_, speed_}) {
        slider->SetPicture(thumb);
        slider->SetPageSize(kSliderPageSize);
        QObject::connect(slider, &controls::CBitmapSlider::positionNotified, &window_,
                         [this](int id, int position) {
                             platform::PostWindowMessage(
                                 &window_, {controls::kSliderNotifyMessage,
                                            static_cast<std::uint64_t>(id), position});
                         });
    }
    brightness_->SetRange(kBrightnessMinimum, kBrightnessMaximum);
    speed_->SetRange(0, kSpeedMaximum);
}

void LightingPanel::SetTexts(int languageIndex) {
    for (const Placed& placed : controls_) {
        if (placed.lightKey) {
            static_cast<QLabel*>(placed.control)
                ->setText(
                    QString::fromStdU16String(skin::LoadLightText(placed.lightKey, languageIndex)));
        }
    }
    if (auto* rgb = qobject_cast<QLabel*>(controls::FindControl(window_, 1207))) {
        rgb->setText(QStringLiteral("RGB"));
    }
}

void LightingPanel::ShowProgressFrame(int frame) {
    if (frame >= 1 && frame <= static_cast<int>(progressFrames_.size())) {
        static_cast<QLabel*>(progress_)->setPixmap(progressFrames_[frame - 1]);
    }
}

}  // namespace rx::ui
