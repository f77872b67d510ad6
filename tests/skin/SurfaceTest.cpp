/*
 * Checks the path from a picture file to the screen: reading it at the right scale, holding it in
 * a surface, drawing a part of it, and turning a mask into a window region. A surface is 100
 * window pixels larger than the client area each way, whatever the picture's size, and keeps that
 * size when no picture could be read. The tests use plain colours and single marked pixels, so
 * that the colour tells which file was read and the position shows any shift or stretch.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QRegion>
#include <string>

#include "skin/qt/MaskRegion.h"
#include "skin/qt/SkinImage.h"
#include "skin/qt/StateSurface.h"
#include "tests/support/SkinTestSupport.h"

namespace rx::skin {
namespace {

class SurfaceTest : public ::testing::Test {
  protected:
    // The application is made once for the suite, while `skin_` is new for each test, so files
    // written by one test are not seen by the next.
    static void SetUpTestSuite() { test::EnsureApplication(); }
    test::SkinFolder skin_;
};

// Every pixel is inside the region exactly when it is not pure white.
void ExpectRegionFollowsMask(const QRegion& region, const QImage& mask) {
    for (int y = 0; y < mask.height(); ++y) {
        for (int x = 0; x < mask.width(); ++x) {
            // `pixel` returns the alpha value in the top byte, which has to be masked off before
            // comparing with white.
            const bool white = (mask.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF;
            // Stops at the first wrong pixel; otherwise one shifted region would report thousands.
            ASSERT_EQ(region.contains(QPoint(x, y)), !white) << x << "," << y;
        }
    }
}

TEST_F(SurfaceTest, MaskRegionLeavesOutPureWhiteOnly) {
    QImage mask = test::Solid(20, 10, Qt::black);
    mask.setPixel(0, 0, qRgb(255, 255, 255));
    mask.setPixel(19, 9, qRgb(255, 255, 255));
    mask.setPixel(5, 5, qRgb(255, 255, 254));  // near-white is inside
    // A white gap in the middle of row 3 splits it into two runs, x 0 to 7 and x 12 to 19.
    for (int x = 8; x < 12; ++x) {
        mask.setPixel(x, 3, qRgb(255, 255, 255));
    }
    const QRegion region = RegionFromMask(mask);
    ExpectRegionFollowsMask(region, mask);
    EXPECT_FALSE(region.contains(QPoint(20, 5)));  // nothing beyond the mask's own size
}

TEST_F(SurfaceTest, MaskRegionMergesManyRunsCorrectly) {
    // A checkerboard gives one run per dark pixel: 5000 runs, so several merges of 2000.
    QImage mask = test::Solid(100, 100, Qt::white);
    for (int y = 0; y < 100; ++y) {
        // Even rows start at 0 and odd rows at 1, so no dark pixel has a dark neighbour beside it
        // and no two runs can be joined.
        for (int x = (y % 2); x < 100; x += 2) {
            mask.setPixel(x, y, qRgb(10, 20, 30));
        }
    }
    ExpectRegionFollowsMask(RegionFromMask(mask), mask);
}

TEST_F(SurfaceTest, AllWhiteOrNullMaskGivesEmptyRegion) {
    EXPECT_TRUE(RegionFromMask(test::Solid(30, 30, Qt::white)).isEmpty());
    EXPECT_TRUE(RegionFromMask(QImage()).isEmpty());
}

TEST_F(SurfaceTest, PictureIsDrawnAtNaturalSizeAndCutBeyondClientPlus100) {
    const QSize client(50, 40);
    QImage large = test::Solid(400, 300, Qt::red);
    // The client size of 50 by 40 plus 100 gives 150 by 140, so this is the last pixel that is
    // kept. Scaling the picture down instead of cutting it would move the green pixel.
    large.setPixel(149, 139, qRgb(0, 255, 0));
    const StateSurface cut = StateSurface::FromImage(large, client);
    EXPECT_TRUE(cut.HasPicture());
    EXPECT_EQ(cut.Image().size(), QSize(150, 140));
    EXPECT_EQ(cut.Image().pixel(149, 139), qRgb(0, 255, 0));

    const StateSurface small = StateSurface::FromImage(test::Solid(20, 10, Qt::blue), client);
    EXPECT_EQ(small.Image().size(), QSize(150, 140));
    EXPECT_EQ(small.Image().pixel(19, 9), qRgb(0, 0, 255));
    // Column 20 is the first one to the right of the small picture, so it must still be
    // transparent.
    EXPECT_EQ(qAlpha(small.Image().pixel(20, 9)), 0);  // the rest stays unpainted
}

TEST_F(SurfaceTest, UnloadableStateImageLeavesSurfaceWithoutPicture) {
    skin_.Write("broken.jpg", "not a picture");
    for (const char* name : {"missing.jpg", "broken.jpg"}) {
        const StateSurface surface = StateSurface::Load(skin_.File(name), QSize(10, 10));
        EXPECT_FALSE(surface.HasPicture()) << name;
        // The surface has its full size of 10 + 100 each way even without a picture, so code that
        // draws it need not treat this as a special case.
        EXPECT_EQ(surface.Image().size(), QSize(110, 110)) << name;
    }
}

TEST_F(SurfaceTest, LoadsJpegAndBmpFromTheSkinFolder) {
    skin_.WriteImage("a.bmp", test::Solid(30, 20, QColor(10, 200, 30)));
    skin_.WriteImage("a.jpg", test::Solid(30, 20, QColor(10, 200, 30)));
    for (const char* name : {"a.bmp", "a.jpg"}) {
        const std::optional<QImage> image = ReadSkinImage(skin_.File(name));
        ASSERT_TRUE(image) << name;
        EXPECT_EQ(image->size(), QSize(30, 20));
        // JPEG does not keep colours exactly, hence the margin of 4, and the pixel is taken from
        // the middle of the picture.
        EXPECT_NEAR(qGreen(image->pixel(15, 10)), 200, 4) << name;
    }
}

TEST_F(SurfaceTest, ReleasedSurfaceFreesItsPictureAndDecodesItAgainWhenDrawn) {
    skin_.WriteImage("face.bmp", test::Solid(30, 20, QColor(10, 200, 30)));
    StateSurface loaded = StateSurface::Load(skin_.File("face.bmp"), QSize(10, 10));
    // This copy shares the surface's pixels and keeps them alive after the release, so there is
    // still something to compare the new picture with.
    const QImage before = loaded.Image();
    const qint64 sharedKey = before.cacheKey();
    loaded.Release();
    // Decoded anew: the same pixels in an image of its own.
    EXPECT_EQ(loaded.Image(), before);
    // Equal pixels alone would also pass if nothing had been released; the different key shows
    // that this is another image.
    EXPECT_NE(loaded.Image().cacheKey(), sharedKey);
    EXPECT_TRUE(loaded.HasPicture());

    // Without a file there is nothing to decode from: the picture stays.
    StateSurface made = StateSurface::FromImage(test::Solid(30, 20, Qt::red), QSize(10, 10));
    made.Release();
    EXPECT_EQ(made.Image().pixel(5, 5), QColor(Qt::red).rgb());
}

// A skin with 2x pictures beside some of its 1x ones; each picture of one colour.
class ScaledPictureTest : public SurfaceTest {
  protected:
    // The colour tells which file was read: blue is the 1x face and red its 2x version. The other
    // two names have no usable 2x file.
    void SetUp() override {
        skin_.WriteImage("face.bmp", test::Solid(20, 10, Qt::blue));
        skin_.WriteImage("face@2x.bmp", test::Solid(40, 20, Qt::red));
        skin_.WriteImage("alone.bmp", test::Solid(20, 10, Qt::green));
        skin_.WriteImage("broken.bmp", test::Solid(20, 10, Qt::yellow));
        skin_.Write("broken@2x.bmp", "not a picture");
    }
};

TEST_F(ScaledPictureTest, The2xFileIsReadAboveScale1AndThe1xFileOtherwise) {
    const struct {
        const char* file;
        int scale;
        QSize size;
        qreal ratio;
        QColor colour;
    } cases[] = {
        {"face.bmp", 1, {20, 10}, 1, Qt::blue},
        {"face.bmp", 2, {40, 20}, 2, Qt::red},
        {"alone.bmp", 2, {20, 10}, 1, Qt::green},    // no 2x file
        {"broken.bmp", 2, {20, 10}, 1, Qt::yellow},  // a 2x file that does not decode
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " at " + std::to_string(c.scale));
        const std::optional<QImage> image = ReadScaledSkinImage(skin_.File(c.file), c.scale);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->size(), c.size);
        // With a ratio of 2 the 40 by 20 picture covers the same 20 by 10 window pixels as the 1x
        // one.
        EXPECT_EQ(image->devicePixelRatio(), c.ratio);
        EXPECT_EQ(image->pixel(5, 5), c.colour.rgb());
    }
    // The part kept is given in window pixels.
    EXPECT_EQ(ReadScaledSkinImage(skin_.File("face.bmp"), 2, QSize(5, 5))->size(), QSize(10, 10));
}

TEST_F(ScaledPictureTest, SurfaceAtScale2IsTwiceAsLargeAndKeepsItsScaleWhenDecodedAgain) {
    StateSurface surface = StateSurface::Load(skin_.File("face.bmp"), QSize(30, 20), 2);
    // The release at the end of the first pass makes the second one decode the file again, which
    // must use the scale given to `Load`.
    for (int decode = 0; decode < 2; ++decode) {
        SCOPED_TRACE(decode == 0 ? "loaded" : "decoded again");
        const QImage& image = surface.Image();
        // (30 + 100) * 2 is 260 and (20 + 100) * 2 is 240. The red picture covers 40 by 20 of
        // that, so x 39 is its last column and x 40 is unpainted.
        EXPECT_EQ(image.size(), QSize(260, 240));
        EXPECT_EQ(image.devicePixelRatio(), 2);
        EXPECT_EQ(image.pixel(39, 19), QColor(Qt::red).rgb());
        EXPECT_EQ(qAlpha(image.pixel(40, 19)), 0);
        surface.Release();
    }
    // Without a 2x file the surface holds the 1x picture at its own size.
    const StateSurface alone = StateSurface::Load(skin_.File("alone.bmp"), QSize(30, 20), 2);
    EXPECT_EQ(alone.Image().size(), QSize(130, 120));
    EXPECT_EQ(alone.Image().devicePixelRatio(), 1);
}

TEST_F(ScaledPictureTest, DrawCutsThePartGivenInWindowCoordinatesAtAnyScale) {
    // A picture whose every pixel differs, so that an offset or a stretch shows.
    QImage pattern(80, 40, QImage::Format_RGB32);
    for (int y = 0; y < pattern.height(); ++y) {
        for (int x = 0; x < pattern.width(); ++x) {
            // The largest values are 79 * 3 = 237 and 39 * 6 = 234, so neither colour wraps and
            // each pixel has a value of its own. Blue alternates, so that blending neighbours
            // would show too.
            pattern.setPixel(x, y, qRgb(x * 3, y * 6, (x + y) % 2 ? 255 : 0));
        }
    }
    // Starts away from the origin and has unequal sides, so that an ignored offset or swapped
    // sides would be seen.
    const QRect part(7, 3, 12, 9);
    for (const int scale : {1, 2}) {
        SCOPED_TRACE(scale);
        // The picture is a piece cut from the pattern, not a scaled one, so its pixels can be
        // compared with the pattern directly at both scales.
        QImage picture = pattern.copy(0, 0, 40 * scale, 20 * scale);
        picture.setDevicePixelRatio(scale);
        const StateSurface surface = StateSurface::FromImage(picture, QSize(40, 20));
        // Leaves a border of one window pixel on each side of the part, which is drawn at (1, 1).
        QImage target((part.size() + QSize(2, 2)) * scale, QImage::Format_RGB32);
        target.setDevicePixelRatio(scale);
        target.fill(Qt::black);
        QPainter painter(&target);
        surface.Draw(painter, QPoint(1, 1), part);
        painter.end();
        // From here the target is handled in plain device pixels, like the pattern. At scale 2 the
        // part lies at (2, 2) in the target and at (14, 6) in the pattern, 24 by 18 in both.
        target.setDevicePixelRatio(1);
        EXPECT_TRUE(target.copy(QRect(QPoint(1, 1) * scale, part.size() * scale)) ==
                    pattern.copy(QRect(part.topLeft() * scale, part.size() * scale)));
    }
}

TEST_F(ScaledPictureTest, WidgetPicturesFollowTheScreensRatio) {
    const struct {
        qreal ratio;
        QSize size;
        QColor colour;
    } cases[] = {{1, {20, 10}, Qt::blue}, {1.5, {30, 15}, Qt::red}, {2, {40, 20}, Qt::red}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ratio);
        // At 1.5 the picture is red and 30 by 15: the 2x file is scaled down rather than the 1x
        // file enlarged.
        const std::optional<QImage> image = ReadSkinImageFor(skin_.File("face.bmp"), c.ratio);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->size(), c.size);
        EXPECT_EQ(image->devicePixelRatio(), c.ratio);
        EXPECT_EQ(image->pixel(5, 5), c.colour.rgb());
    }
}

// Sets the width and height of the first start-of-frame segment of a JPEG.
QByteArray WithJpegSize(QByteArray jpeg, quint16 width, quint16 height) {
    // After the two marker bytes come a length of two bytes and one byte of precision, so the
    // height starts at offset 5 and the width at 7, high byte first. A picture without this marker
    // is returned unchanged.
    const int sof = jpeg.indexOf(QByteArray("\xFF\xC0", 2));
    if (sof >= 0) {
        jpeg[sof + 5] = char(height >> 8);
        jpeg[sof + 6] = char(height & 0xFF);
        jpeg[sof + 7] = char(width >> 8);
        jpeg[sof + 8] = char(width & 0xFF);
    }
    return jpeg;
}

QByteArray Encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The buffer writes straight into `bytes`, and with no file name to go by the format has to be
    // named when saving.
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

TEST_F(SurfaceTest, BadPicturesNeverCrashAndStayWithinBounds) {
    const QImage picture = test::Solid(64, 48, Qt::darkCyan);
    const QByteArray jpeg = Encoded(picture, "JPG");
    const QByteArray bmp = Encoded(picture, "BMP");
    QByteArray hugeBmp = bmp;
    // BITMAPINFOHEADER width and height at offsets 18 and 22.
    const qint32 huge = 60000;
    // Copied byte by byte because offsets 18 and 22 are not multiples of four, so the number is
    // not aligned there.
    memcpy(hugeBmp.data() + 18, &huge, 4);
    memcpy(hugeBmp.data() + 22, &huge, 4);

    skin_.Write("truncated.jpg", jpeg.left(jpeg.size() / 2));
    skin_.Write("huge.jpg", WithJpegSize(jpeg, 60000, 60000));
    skin_.Write("truncated.bmp", bmp.left(bmp.size() / 2));
    skin_.Write("huge.bmp", hugeBmp);
    // Twenty bytes hold the 14-byte file header and end inside the width field, so there is no
    // size to decode by.
    skin_.Write("header-only.bmp", bmp.left(20));
    const QSize keep(200, 100);
    for (const char* name :
         {"truncated.jpg", "huge.jpg", "truncated.bmp", "huge.bmp", "header-only.bmp"}) {
        const std::optional<QImage> image = ReadSkinImage(skin_.File(name), keep);
        // A decoder may hand back part of a damaged picture or nothing at all. Both are accepted
        // here, as long as a picture stays within the size asked for.
        if (image) {
            EXPECT_LE(image->width(), keep.width()) << name;
            EXPECT_LE(image->height(), keep.height()) << name;
        }
        // A client size of 100 by 0 plus 100 gives 200 by 100, the same size as `keep`.
        const StateSurface surface = StateSurface::Load(skin_.File(name), QSize(100, 0));
        EXPECT_EQ(surface.Image().size(), keep) << name;
    }
    EXPECT_FALSE(ReadSkinImage(skin_.File("header-only.bmp")));
}

}  // namespace
}  // namespace rx::skin
