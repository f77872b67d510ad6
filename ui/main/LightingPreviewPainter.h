// Puts one tick of the lighting preview onto the keyboard picture: every key button and Fn shows
// its preview colour as a frame, or no frame, painted before it returns.
#pragma once

#include "model/LightingPreview.h"
#include "ui/main/KeyGrid.h"

namespace rx::ui {

inline constexpr int kPreviewFrameValue = 50;

void PaintPreviewFrames(KeyGrid& grid, const model::PreviewFrames& frames);

}  // namespace rx::ui
