/*
 * Creates the key, G and Fn buttons, skins them from the layout, and switches their looks. The
 * constructor fixes the index of each button from the catalogue, and Place, PositionOfControl and
 * the callers rely on that index afterwards. Place has to run before the buttons have faces and
 * before the frame layer knows which buttons it covers.
 */
#include "ui/main/KeyGrid.h"

#include <algorithm>
#include <vector>

#include "controls/ControlId.h"
#include "skin/qt/Placement.h"

namespace rx::ui {

namespace {

constexpr std::array<std::uint32_t, 5> kButtonTextColours = {0xFFFFFF, 0x0082FF, 0x049BFF, 0x7F7F7F,
                                                             0xFF6400};
constexpr int kGCaptionCount = 5;

std::unique_ptr<controls::CPngButton> MakeButton(QWidget& window, int controlId) {
    auto button = std::make_unique<controls::CPngButton>(&window);
    controls::SetControlId(*button, controlId);
    return button;
}

}  // namespace

void SetButtonTextStyle(controls::CPngButton& button, int pointSize, unsigned format) {
    button.SetTextStyle(true, pointSize, QStringLiteral("Arial Unicode MS"), kButtonTextColours,
                        format);
}

KeyGrid::KeyGrid(QWidget& window, const KeyFaces& faces) : faces_(faces) {
    const auto& buttons = model::KeyButtons();
    for (int position = 0; position < model::kKeyButtonCount; ++position) {
        // The array index is the catalogue index, which lets PositionOfControl search the
        // catalogue and have its answer used directly in keys_.
        keys_[position] = MakeButton(window, buttons[position].controlId);
    }
    const auto& gIds = model::GButtonControlIds();
    for (int g = 0; g < model::kGButtonCount; ++g) {
        gButtons_[g] = MakeButton(window, gIds[g]);
    }
    fn_ = MakeButton(window, model::kFnButtonControlId);
    frames_ = std::make_unique<controls::ButtonFrameLayer>(window);
}

KeyGrid::~KeyGrid() = default;

void KeyGrid::Place(const skin::LayoutFile& layout) {
    // A key the skin leaves out is disabled by the placement itself.
    const auto place = [&layout, this](controls::CPngButton& button, std::u16string_view key) {
        static_cast<void>(
            skin::PlaceImageButton(button, layout, skin::kButtonSection, key, faces_.ordinary));
    };
    for (int position = 0; position < model::kKeyButtonCount; ++position) {
        place(*keys_[position], model::KeyButtonSkinName(position));
    }
    for (int g = 0; g < model::kGButtonCount; ++g) {
        place(*gButtons_[g], model::GButtonSkinName(g));
        SetButtonTextStyle(*gButtons_[g], 10);
    }
    place(*fn_, model::kFnSkinName);
    std::vector<controls::CPngButton*> framed;
    // The layer gets plain pointers, while the grid keeps ownership. They are collected after
    // placing, so Cover sees the buttons with their skin geometry.
    ForEachButton([&framed](controls::CPngButton& button) { framed.push_back(&button); });
    frames_->Cover(framed);
}

int KeyGrid::PositionOfControl(int controlId) const {
    const auto& buttons = model::KeyButtons();
    auto found = std::find_if(buttons.begin(), buttons.end(), [controlId](const auto& button) {
        return button.controlId == controlId;
    });
    // The distance from the start is the button position. G and Fn have their own id lists, so
    // callers look those up separately.
    return found == buttons.end() ? -1 : static_cast<int>(found - buttons.begin());
}

void KeyGrid::ShowPickLook(controls::CPngButton& button, bool pickMode, bool selected) {
    if (pickMode) {
        button.SetToggleImages(faces_.pickOff, faces_.pickOn, true, selected, true);
    } else {
        // Null images with the toggle off take away the pick faces that the other branch set.
        button.SetToggleImages(nullptr, nullptr, false, false, true);
    }
}

void KeyGrid::LabelGButtons(int bank) {
    const QChar letter = bank ? QLatin1Char('B') : QLatin1Char('A');
    for (int g = 0; g < model::kGButtonCount; ++g) {
        // Any bank other than 0 counts as B: bank 1 with g 4 gives "B5", while g 5 is past the
        // five captions and gets an empty text.
        gButtons_[g]->setText(g < kGCaptionCount ? QString(letter) + QString::number(g + 1)
                                                 : QString());
    }
}

}  // namespace rx::ui
