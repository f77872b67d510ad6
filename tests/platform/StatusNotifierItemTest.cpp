/*
 * Tests the tray icon's data and signals without a desktop: pictures are turned into raw pixel
 * lists, and the item's methods are called directly as a desktop would call them. Setters change
 * what ToolTip and IconPixmap return and announce it by a signal, which the spies count. Clicks go
 * the other way, from the item to the handler that was set.
 */
#include <gtest/gtest.h>

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QSignalSpy>
#include <vector>

#include "platform/qt/StatusNotifierItem.h"
#include "tests/support/SkinTestSupport.h"

namespace rx::platform {
namespace {

// Every pixel `fill`, except the first two: `first` and `second`.
QPixmap Picture(int size, QRgb fill, QRgb first, QRgb second) {
    // `size` must be at least 2 for the second pixel to exist. The callers use opaque colours,
    // which pass through a pixmap's premultiplied format unchanged.
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(fill);
    image.setPixel(0, 0, first);
    image.setPixel(1, 0, second);
    return QPixmap::fromImage(image);
}

TEST(StatusNotifierPixmaps, EachSizeUpToTheLargestInArgbNetworkOrder) {
    test::EnsureApplication();
    QIcon icon;
    // Larger than the limit of 64 asked for below, so it must be left out. The sizes are added in
    // descending order, yet the result is expected in ascending order.
    icon.addPixmap(Picture(128, 0xff000000, 0xff000000, 0xff000000));
    icon.addPixmap(Picture(32, 0xff202020, 0xffabcdef, 0xff102030));
    icon.addPixmap(Picture(16, 0xff101010, 0xff123456, 0xfffedcba));

    const StatusNotifierPixmapList pixmaps = StatusNotifierPixmaps(icon, 64);
    ASSERT_EQ(pixmaps.size(), 2);
    const struct {
        int size;
        // Three pixels of four bytes, alpha first. On a little-endian machine 0xff123456 lies in
        // memory as 56 34 12 ff, so copying the image's memory as it is would fail here.
        QByteArray firstPixels;
    } expected[] = {
        {16, QByteArray::fromHex("ff123456fffedcbaff101010")},
        {32, QByteArray::fromHex("ffabcdefff102030ff202020")},
    };
    for (qsizetype i = 0; i < pixmaps.size(); ++i) {
        EXPECT_EQ(pixmaps[i].width, expected[i].size);
        EXPECT_EQ(pixmaps[i].height, expected[i].size);
        // Rows follow one another without padding: 16 * 16 * 4 is 1024 bytes.
        ASSERT_EQ(pixmaps[i].pixels.size(), expected[i].size * expected[i].size * 4);
        EXPECT_EQ(pixmaps[i].pixels.left(12).toHex(), expected[i].firstPixels.toHex());
    }
    EXPECT_TRUE(StatusNotifierPixmaps(QIcon(), 64).isEmpty());
}

TEST(StatusNotifierItem, TipsPicturesAndClicksReachTheDesktop) {
    test::EnsureApplication();
    StatusNotifierItem item(64);
    // The spies must exist before the first setter, since they count only signals sent after they
    // connect.
    QSignalSpy tips(&item, &StatusNotifierItem::NewToolTip);
    QSignalSpy icons(&item, &StatusNotifierItem::NewIcon);

    // The first line is the tip's title, the lines below it its text.
    const struct {
        const char* tip;
        const char* title;
        const char* text;
    } cases[] = {
        {"Keyboard", "Keyboard", ""},
        {"Keyboard\nProfile 2", "Keyboard", "Profile 2"},
        {"Keyboard\nProfile 2\nby rule", "Keyboard", "Profile 2\nby rule"},
    };
    for (const auto& c : cases) {
        item.SetToolTip(QString::fromUtf8(c.tip));
        EXPECT_EQ(item.ToolTip().title, QString::fromUtf8(c.title)) << c.tip;
        EXPECT_EQ(item.ToolTip().text, QString::fromUtf8(c.text)) << c.tip;
    }
    EXPECT_EQ(tips.count(), 3);
    // Setting the tip it already has sends no signal, so the count stays at 3.
    item.SetToolTip(QString::fromUtf8(cases[2].tip));
    EXPECT_EQ(tips.count(), 3);

    QIcon icon;
    icon.addPixmap(Picture(16, 0xff101010, 0xff123456, 0xfffedcba));
    item.SetIcon(icon);
    EXPECT_EQ(icons.count(), 1);
    ASSERT_EQ(item.IconPixmap().size(), 1);
    EXPECT_EQ(item.IconPixmap()[0].width, 16);

    std::vector<StatusNotifierItem::Click> clicks;
    item.SetClickHandler([&](StatusNotifierItem::Click click) { clicks.push_back(click); });
    item.Activate(1, 2);
    item.SecondaryActivate(1, 2);
    item.ContextMenu(1, 2);
    // Scrolling is accepted but not reported as a click: four calls leave three entries, in call
    // order.
    item.Scroll(120, QStringLiteral("vertical"));
    EXPECT_EQ(clicks, (std::vector{StatusNotifierItem::Click::kActivate,
                                   StatusNotifierItem::Click::kSecondaryActivate,
                                   StatusNotifierItem::Click::kContextMenu}));
}

}  // namespace
}  // namespace rx::platform
