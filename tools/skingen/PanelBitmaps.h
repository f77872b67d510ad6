// The lighting panel's bitmaps: switch, direction pairs, colour choices, multicolour switch,
// painting tools, progress frames, slider pictures and colour swatches. Each is sized by the
// control that shows it and painted on the panel's card colour.
#pragma once

#include <vector>

#include "tools/skingen/OutputImage.h"
#include "tools/skingen/SkinGeometry.h"

namespace rx::skingen {

// Slider pictures: 0..15 follow the brightness range 1..14 (picture p for position p), 16..25
// the speed range 0..9 (picture 16 + p).
inline constexpr int kBrightnessPictureFirst = 0;
inline constexpr int kSpeedPictureFirst = 16;
inline constexpr int kSliderPictureCount = 26;

// The bitmaps drawn at `scale` times their controls' size.
std::vector<OutputImage> PanelBitmaps(const SkinWindow& mainWindow, int scale);

}  // namespace rx::skingen
