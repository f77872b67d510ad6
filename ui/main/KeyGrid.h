// The keyboard picture of the main window: the 104 key buttons in button-position order, the nine
// G buttons and Fn, with their looks: the ordinary faces, the colour-pick faces, the assigned
// mark, the frames and the G-bank captions. The frames of all of them are drawn by one layer above
// them, so that a preview frame repaints no key button.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "controls/ButtonFrameLayer.h"
#include "controls/CPngButton.h"
#include "model/KeyCatalogue.h"
#include "skin/LayoutFile.h"
#include "skin/qt/StateSurface.h"
#include "ui/host/KeySlots.h"

namespace rx::ui {

// The faces the key buttons draw from: the ordinary five, and the two of colour-pick mode.
struct KeyFaces {
    skin::SurfaceTuple ordinary;                  // normal, over, down, normal, disable
    const skin::StateSurface* pickOff = nullptr;  // main_color0
    const skin::StateSurface* pickOn = nullptr;   // main_color1
};

class KeyGrid {
  public:
    // Creates the buttons as children of `window` with their control ids; nothing is placed yet.
    KeyGrid(QWidget& window, const KeyFaces& faces);
    ~KeyGrid();

    // Places and skins every button from the layout; G buttons and Fn get the caption style.
    void Place(const skin::LayoutFile& layout);

    controls::CPngButton& Key(int position) { return *keys_[position]; }
    controls::CPngButton& G(int g) { return *gButtons_[g]; }
    controls::CPngButton& Fn() { return *fn_; }
    controls::ButtonFrameLayer& Frames() { return *frames_; }

    // The key button position 0..103 of a control id, or -1.
    int PositionOfControl(int controlId) const;

    // Every key, G and Fn button, in that order.
    template <typename Visit>
    void ForEachButton(Visit visit) {
        for (auto& key : keys_) {
            visit(*key);
        }
        for (auto& g : gButtons_) {
            visit(*g);
        }
        visit(*fn_);
    }

    // The colour-pick look of a key or G button: the pick faces with `selected` chosen, or the
    // ordinary look when `pickMode` is off.
    void ShowPickLook(controls::CPngButton& button, bool pickMode, bool selected);
    // G1 to G5 read "A1".."A5" in the first bank and "B1".."B5" in the second; G6 to G9 nothing.
    void LabelGButtons(int bank);

  private:
    KeyFaces faces_;
    std::array<std::unique_ptr<controls::CPngButton>, model::kKeyButtonCount> keys_;
    std::array<std::unique_ptr<controls::CPngButton>, model::kGButtonCount> gButtons_;
    std::unique_ptr<controls::CPngButton> fn_;
    // Made after the buttons, so it lies above them, and gone before them.
    std::unique_ptr<controls::ButtonFrameLayer> frames_;
};

// The caption style of the window's buttons: "Arial Unicode MS" in the skinned state colours.
void SetButtonTextStyle(controls::CPngButton& button, int pointSize,
                        unsigned format = controls::CPngButton::kDefaultFormat);

}  // namespace rx::ui
