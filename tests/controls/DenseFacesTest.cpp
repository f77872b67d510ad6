// Skinned windows on a screen of twice the pixel density (this process runs at a scale factor of
// 2), drawn from the skin the build generates: the window and its image buttons take the 2x
// pictures, so legends, G labels and header icons carry the detail of a drawing at 2x; drawn at a
// ratio of 1, a button shows its 1x picture unchanged.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "controls/ButtonFrameLayer.h"
#include "controls/CBaseDialog.h"
#include "controls/CPngButton.h"
#include "skin/ScaledPictureFile.h"
#include "skin/qt/Placement.h"
#include "tests/support/SkinTestSupport.h"

namespace rx::controls {
namespace {

namespace fs = std::filesystem;

const fs::path kSkins = fs::path(RX_DIST_DIR) / "Skins";
constexpr int kDense = skin::kDenseScale;

// The file's pixels; the reader marks a "@2x" file with a ratio of 2, which is dropped here.
QImage LoadPicture(const fs::path& file) {
    QImage image =
        QImage(QString::fromStdString(file.string())).convertToFormat(QImage::Format_RGB32);
    image.setDevicePixelRatio(1);
    return image;
}

// What `widget` paints on a device of `ratio`, in device pixels.
QImage Render(QWidget& widget, int ratio) {
    QImage image(widget.size() * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::magenta);
    widget.render(&image);
    image.setDevicePixelRatio(1);
    return image;
}

// The 2x2 blocks on the grid of the 1x pixels whose four pixels differ strongly: the edges of a
// drawing at 2x. A 1x picture scaled up by pixel repetition has none.
int MixedBlocks(const QImage& dense) {
    constexpr int kEdgeContrast = 64;
    int mixed = 0;
    for (int y = 0; y + 1 < dense.height(); y += 2) {
        for (int x = 0; x + 1 < dense.width(); x += 2) {
            const QRgb block[] = {dense.pixel(x, y), dense.pixel(x + 1, y), dense.pixel(x, y + 1),
                                  dense.pixel(x + 1, y + 1)};
            int spread = 0;
            for (const int shift : {16, 8, 0}) {  // red, green, blue
                int low = 255;
                int high = 0;
                for (const QRgb pixel : block) {
                    low = std::min(low, int(pixel >> shift) & 0xFF);
                    high = std::max(high, int(pixel >> shift) & 0xFF);
                }
                spread = std::max(spread, high - low);
            }
            mixed += spread >= kEdgeContrast ? 1 : 0;
        }
    }
    return mixed;
}

class DenseFacesTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // Read as the application starts: every window of this process gets a pixel ratio of 2.
        qputenv("QT_SCALE_FACTOR", "2");
        test::EnsureApplication();
    }
    void SetUp() override {
        dialog_ = std::make_unique<CBaseDialog>(102, nullptr, kSkins / "Main.ini", kSkins);
        ASSERT_EQ(dialog_->devicePixelRatio(), kDense);
        ASSERT_EQ(dialog_->ApplySkin(), 1);
    }

    std::unique_ptr<CBaseDialog> dialog_;
};

TEST_F(DenseFacesTest, WindowKeepsItsSizeAndTakesThe2xPictures) {
    const QImage normal = LoadPicture(kSkins / "main_normal.jpg");
    EXPECT_EQ(dialog_->size(), normal.size());
    const skin::StateSurface surface = dialog_->LoadStateSurface(u"main_normal.jpg");
    ASSERT_TRUE(surface.HasPicture());
    EXPECT_EQ(surface.Image().devicePixelRatio(), kDense);
    EXPECT_EQ(surface.Image().size(), (normal.size() + QSize(100, 100)) * kDense);
    // The background too, away from the rounded corners the window's shape cuts.
    const QRect inside(QPoint(20, 20), normal.size() - QSize(40, 40));
    const QImage dense = LoadPicture(skin::ScaledPictureFile(kSkins / "main_normal.jpg", kDense));
    EXPECT_TRUE(
        Render(*dialog_, kDense).copy(QRect(inside.topLeft() * kDense, inside.size() * kDense)) ==
        dense.copy(QRect(inside.topLeft() * kDense, inside.size() * kDense)));
}

// Key legends, a G label and header icons, each inside its button's rectangle.
TEST_F(DenseFacesTest, ButtonsShowThe2xPictureAtRatio2AndThe1xPictureAtRatio1) {
    const QImage dense = LoadPicture(skin::ScaledPictureFile(kSkins / "main_normal.jpg", kDense));
    const QImage plain = LoadPicture(kSkins / "main_normal.jpg");
    const skin::StateSurface denseSurface = dialog_->LoadStateSurface(u"main_normal.jpg");
    const skin::StateSurface plainSurface =
        skin::StateSurface::Load(kSkins / "main_normal.jpg", dialog_->size(), 1);
    ASSERT_TRUE(plainSurface.HasPicture());
    const struct {
        const char16_t* key;
        const char* what;
        int edges;  // mixed blocks at least
    } buttons[] = {
        {u"KEY_01E", "letter legend", 20},       {u"KEY_001", "word legend", 20},
        {u"KEY_03B", "function key legend", 20}, {u"FUNC_G1", "G label", 12},
        {u"CONTROL_CLOSE", "header icon", 12},   {u"CONTROL_HELP", "header icon", 12},
    };
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.what);
        CPngButton button(dialog_.get());
        ASSERT_EQ(skin::PlaceImageButton(button, dialog_->Layout(), skin::kButtonSection, b.key,
                                         skin::SurfaceTuple::All(&denseSurface)),
                  1);
        // Faces are cut one pixel up and left of the button's place.
        const QRect face = button.geometry().translated(-1, -1);
        const QImage shown = Render(button, kDense);
        EXPECT_TRUE(shown == dense.copy(QRect(face.topLeft() * kDense, face.size() * kDense)));
        EXPECT_GE(MixedBlocks(shown), b.edges);

        button.SetImagesOnly(skin::SurfaceTuple::All(&plainSurface), true);
        EXPECT_TRUE(Render(button, 1) == plain.copy(face));
    }
}

// A frame over a key covers the key's two outer pixels at either ratio: drawn through a painter
// at 2 and written straight into the picture at 1.
TEST_F(DenseFacesTest, FrameLayerCoversTheTwoOuterPixelsAtEitherRatio) {
    const skin::StateSurface surface = dialog_->LoadStateSurface(u"main_normal.jpg");
    auto* button = new CPngButton(dialog_.get());
    ASSERT_EQ(skin::PlaceImageButton(*button, dialog_->Layout(), skin::kButtonSection, u"KEY_01E",
                                     skin::SurfaceTuple::All(&surface)),
              1);
    ButtonFrameLayer layer(*dialog_);
    CPngButton* const covered[] = {button};
    layer.Cover(covered);
    const QRect area = button->geometry();
    for (const int ratio : {kDense, 1}) {
        SCOPED_TRACE(ratio);
        button->SetFrame(0, 50, false);
        const QImage bare = Render(*dialog_, ratio);
        button->SetFrame(0x0000FF, 50, true);  // red
        const QImage framed = Render(*dialog_, ratio);
        const int middle = area.center().y() * ratio;
        for (int x = area.left() * ratio; x < (area.left() + 2) * ratio; ++x) {
            EXPECT_EQ(framed.pixel(x, middle), qRgb(255, 0, 0)) << x;
        }
        for (int y = area.top() * ratio; y < (area.top() + 2) * ratio; ++y) {
            EXPECT_EQ(framed.pixel(area.center().x() * ratio, y), qRgb(255, 0, 0)) << y;
        }
        const QPoint inside = (area.topLeft() + QPoint(2, 2)) * ratio;
        EXPECT_EQ(framed.pixel(inside), bare.pixel(inside));
        EXPECT_EQ(framed.pixel((area.topLeft() - QPoint(1, 1)) * ratio),
                  bare.pixel((area.topLeft() - QPoint(1, 1)) * ratio));
    }
}

}  // namespace
}  // namespace rx::controls
