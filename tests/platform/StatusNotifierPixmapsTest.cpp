/*
 * Checks how an icon becomes the raw pixel lists of a tray item: one entry for each size within
 * the limit, smallest first, with the bytes of each pixel in the order alpha, red, green, blue.
 */
#include <gtest/gtest.h>

#include <QIcon>
#include <QImage>
#include <QPixmap>

#include "platform/qt/StatusNotifierItem.h"
#include "tests/support/SkinTestSupport.h"

namespace rx::platform {
namespace {

// Every pixel `fill`, except the first two: `first` and `second`.
QPixmap Picture(int size, QRgb fill, QRgb first, QRgb second) {
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(fill);
    image.setPixel(0, 0, first);
    image.setPixel(1, 0, second);
    return QPixmap::fromImage(image);
}

TEST(StatusNotifierPixmaps, EachSizeUpToTheLargestInArgbNetworkOrder) {
    test::EnsureApplication();
    QIcon icon;
    // Over the limit of 64, so only the 32 and 16 pixel pictures may appear.
    icon.addPixmap(Picture(128, 0xff000000, 0xff000000, 0xff000000));
    icon.addPixmap(Picture(32, 0xff202020, 0xffabcdef, 0xff102030));
    icon.addPixmap(Picture(16, 0xff101010, 0xff123456, 0xfffedcba));

    const StatusNotifierPixmapList pixmaps = StatusNotifierPixmaps(icon, 64);
    // Stops the test on a wrong count, as the loop below uses the same index for `expected`, which
    // has two entries.
    ASSERT_EQ(pixmaps.size(), 2);
    const struct {
        int size;
        QByteArray firstPixels;
    } expected[] = {
        {16, QByteArray::fromHex("ff123456fffedcbaff101010")},
        {32, QByteArray::fromHex("ffabcdefff102030ff202020")},
    };
    for (qsizetype i = 0; i < pixmaps.size(); ++i) {
        EXPECT_EQ(pixmaps[i].width, expected[i].size);
        EXPECT_EQ(pixmaps[i].height, expected[i].size);
        ASSERT_EQ(pixmaps[i].pixels.size(), expected[i].size * expected[i].size * 4);
        EXPECT_EQ(pixmaps[i].pixels.left(12).toHex(), expected[i].firstPixels.toHex());
    }
    // An icon without pictures gives an empty list.
    EXPECT_TRUE(StatusNotifierPixmaps(QIcon(), 64).isEmpty());
}

}  // namespace
}  // namespace rx::platform
