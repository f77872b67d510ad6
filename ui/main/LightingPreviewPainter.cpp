#include "ui/main/LightingPreviewPainter.h"

namespace rx::ui {

namespace {

void PaintFrame(controls::CPngButton& button, const std::optional<model::Colour>& frame) {
    // Most keys keep their look from one tick to the next; only changed buttons repaint.
    const bool unchanged = frame ? button.HasFrame() && button.FrameColour() == *frame &&
                                       button.FrameValue() == kPreviewFrameValue
                                 : !button.HasFrame();
    if (!unchanged) {
        button.SetFrame(frame.value_or(0), kPreviewFrameValue, frame.has_value());
    }
}

}  // namespace

void PaintPreviewFrames(KeyGrid& grid, const model::PreviewFrames& frames) {
    const controls::ButtonFrameLayer::ChangeBatch batch(grid.Frames());
    for (int position = 0; position < model::kKeyButtonCount; ++position) {
        PaintFrame(grid.Key(position), frames[static_cast<std::size_t>(position)]);
    }
    PaintFrame(grid.Fn(), frames[model::kPreviewFnKey]);
}

}  // namespace rx::ui
