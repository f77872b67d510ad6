// The preview's frames on the keyboard picture's buttons, offscreen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include "model/LightingPreview.h"
#include "ui/main/LightingPreviewPainter.h"

namespace rx::ui {
namespace {

using namespace model::preview_key;

TEST(PreviewPainter, FramesFollowTheTickAndGoOffWithIt) {
    int argc = 1;
    char name[] = "preview_painter_test";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    QWidget window;
    KeyGrid grid(window, KeyFaces{});

    model::LightingPreview preview;
    model::LightingState lighting;
    lighting.mode = 6;
    lighting.colour = model::RgbColour(1, 2, 3);
    preview.Tick(lighting);
    PaintPreviewFrames(grid, preview.Frames());
    for (int position : {int{F1}, int{NumEnter}, int{A}}) {
        EXPECT_TRUE(grid.Key(position).HasFrame()) << position;
        EXPECT_EQ(grid.Key(position).FrameColour(), lighting.colour);
        EXPECT_EQ(grid.Key(position).FrameValue(), kPreviewFrameValue);
    }
    EXPECT_TRUE(grid.Fn().HasFrame());
    EXPECT_FALSE(grid.Key(Insert).HasFrame());  // no cell in the picture's grid

    // The spiral modes leave the keypad dark after a mode change.
    preview.RequestReset();
    lighting.mode = 11;
    preview.Tick(lighting);
    PaintPreviewFrames(grid, preview.Frames());
    EXPECT_FALSE(grid.Key(F1).HasFrame());
    EXPECT_FALSE(grid.Key(NumEnter).HasFrame());
    EXPECT_TRUE(grid.Key(A).HasFrame());
    EXPECT_EQ(grid.Key(A).FrameColour(), *preview.Frames()[A]);
}

}  // namespace
}  // namespace rx::ui
