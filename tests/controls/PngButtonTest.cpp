#include <gtest/gtest.h>

#include <QEnterEvent>
#include <QSignalSpy>
#include <QTest>
#include <vector>

#include "controls/CPngButton.h"
#include "tests/support/SkinTestSupport.h"

namespace rx::controls {
namespace {

// Six surfaces of distinct colours, so that a drawn face tells which one it came from.
class PngButtonTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { test::EnsureApplication(); }
    void SetUp() override {
        const QColor colours[] = {Qt::red,    Qt::green, Qt::blue,   Qt::gray,
                                  Qt::yellow, Qt::cyan,  Qt::magenta};
        for (const QColor& colour : colours) {
            surfaces_.push_back(
                skin::StateSurface::FromImage(test::Solid(200, 200, colour), QSize(100, 100)));
        }
        button_.resize(40, 20);
        button_.SetImages(QPoint(30, 40), Tuple(), true);
    }
    skin::SurfaceTuple Tuple() const {
        return {&surfaces_[0], &surfaces_[1], &surfaces_[2], &surfaces_[3], &surfaces_[4]};
    }
    QRgb FaceAt(int x, int y) { return button_.grab().toImage().pixel(x, y); }
    void Hover(bool on) {
        if (on) {
            QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
            QApplication::sendEvent(&button_, &enter);
        } else {
            QEvent leave(QEvent::Leave);
            QApplication::sendEvent(&button_, &leave);
        }
    }

    std::vector<skin::StateSurface> surfaces_;
    CPngButton button_;
};

TEST_F(PngButtonTest, FaceIsCutOneUpAndLeftOfTheSourcePosition) {
    QImage picture = test::Solid(400, 400, Qt::black);
    picture.setPixel(119, 199, qRgb(255, 0, 0));
    const skin::StateSurface surface = skin::StateSurface::FromImage(picture, QSize(300, 300));
    button_.SetImages(QPoint(120, 200), skin::SurfaceTuple::All(&surface), true);
    EXPECT_EQ(FaceAt(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(FaceAt(1, 1), qRgb(0, 0, 0));
}

TEST_F(PngButtonTest, StateRulesChooseTheFirstThatHolds) {
    struct Case {
        const char* name;
        bool enabled, toggle, checked, pressed, hover, selected;
        int surface;  // index into surfaces_: 0 normal .. 4 selected, 5 toggle off, 6 toggle on
    };
    const Case cases[] = {
        {"plain", true, false, false, false, false, false, 0},
        {"hover", true, false, false, false, true, false, 1},
        {"pressed over hover", true, false, false, true, true, true, 2},
        {"disabled over everything", false, true, true, true, true, true, 3},
        {"selected", true, false, false, false, false, true, 4},
        {"hover over selected", true, false, false, false, true, true, 1},
        {"toggle off over pressed and hover", true, true, false, true, true, false, 5},
        {"toggle on", true, true, true, false, false, true, 6},
    };
    for (const Case& c : cases) {
        CPngButton button;
        button.resize(10, 10);
        button.SetImages(QPoint(1, 1), Tuple(), true);
        if (c.toggle) {
            button.SetToggleImages(&surfaces_[5], &surfaces_[6], true, c.checked, true);
        }
        button.SetSelected(c.selected, true);
        button.setEnabled(c.enabled);
        button.setDown(c.pressed);
        if (c.hover) {
            QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
            QApplication::sendEvent(&button, &enter);
        }
        EXPECT_EQ(button.grab().toImage().pixel(5, 5), surfaces_[c.surface].Image().pixel(0, 0))
            << c.name;
        EXPECT_EQ(button.LastSurface(), &surfaces_[c.surface]) << c.name;
    }
}

TEST_F(PngButtonTest, LeavingAHoveredSelectedButtonShowsSelectedAgain) {
    button_.SetSelected(true, true);
    Hover(true);
    EXPECT_EQ(FaceAt(5, 5), QColor(Qt::green).rgb());
    Hover(false);
    EXPECT_EQ(FaceAt(5, 5), QColor(Qt::yellow).rgb());
}

TEST_F(PngButtonTest, SetFrameHoldsValueAt100OnlyWhenEnabled) {
    const struct {
        int value;
        bool enable;
        int kept;
    } cases[] = {
        {250, true, 100}, {250, false, 250}, {50, true, 50}, {100, true, 100}, {-5, true, -5}};
    for (const auto& c : cases) {
        button_.SetFrame(0x0000FF, c.value, c.enable);
        EXPECT_EQ(button_.FrameValue(), c.kept) << c.value << " " << c.enable;
        EXPECT_EQ(button_.HasFrame(), c.enable);
    }
}

TEST_F(PngButtonTest, FrameModeDrawsOutlineOverTheLastFaceWithoutCopyingANewOne) {
    EXPECT_EQ(FaceAt(10, 10), QColor(Qt::red).rgb());
    button_.SetFrame(0xFF0000, 50, true);  // blue outline
    Hover(true);                           // would pick the hover face
    const QImage face = button_.grab().toImage();
    EXPECT_EQ(face.pixel(0, 0), qRgb(0, 0, 255));
    EXPECT_EQ(face.pixel(1, 1), qRgb(0, 0, 255));
    EXPECT_EQ(face.pixel(39, 19), qRgb(0, 0, 255));
    EXPECT_EQ(face.pixel(10, 10), QColor(Qt::red).rgb());
    button_.SetFrame(0xFF0000, 50, false);
    EXPECT_EQ(FaceAt(0, 0), QColor(Qt::green).rgb());
}

TEST_F(PngButtonTest, TextIsDrawnInTheColourOfTheState) {
    button_.resize(120, 40);
    button_.setText(QStringLiteral("MMMM"));
    const std::array<std::uint32_t, 5> colours = {0xFFFFFF, 0x0082FF, 0x049BFF, 0x7F7F7F, 0xFF6400};
    button_.SetTextStyle(true, 24, QStringLiteral("Arial Unicode MS"), colours, 37);
    const auto countOf = [](const QImage& image, QRgb colour) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                count += image.pixel(x, y) == colour ? 1 : 0;
            }
        }
        return count;
    };
    EXPECT_GT(countOf(button_.grab().toImage(), qRgb(255, 255, 255)), 10);
    Hover(true);
    EXPECT_GT(countOf(button_.grab().toImage(), qRgb(255, 130, 0)), 10);
    // Rotated text stays inside a wide, low button.
    button_.resize(160, 30);
    button_.SetTextStyle(true, 24, QStringLiteral("Arial Unicode MS"), colours, 40);
    button_.SetTextRotation(268, true);
    EXPECT_GT(countOf(button_.grab().toImage(), qRgb(255, 130, 0)), 10);
}

TEST_F(PngButtonTest, DoubleClickCountsAsTwoClicks) {
    QSignalSpy clicks(&button_, &QAbstractButton::clicked);
    button_.show();
    QTest::mouseClick(&button_, Qt::LeftButton, {}, QPoint(5, 5));
    QMouseEvent doubleClick(QEvent::MouseButtonDblClick, QPointF(5, 5),
                            button_.mapToGlobal(QPointF(5, 5)), Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(&button_, &doubleClick);
    QTest::mouseRelease(&button_, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(clicks.count(), 2);
    button_.hide();
}

TEST_F(PngButtonTest, DrawCallbackHearsWhetherTheNormalFaceWasDrawn) {
    std::vector<int> calls;
    button_.SetDrawCallback([&](CPngButton& button, int normal) {
        EXPECT_EQ(&button, &button_);
        calls.push_back(normal);
    });
    button_.grab();
    Hover(true);
    button_.grab();
    EXPECT_EQ(calls, (std::vector<int>{1, 0}));
}

TEST_F(PngButtonTest, TooltipKeepsItsTextAndComesBackOnHover) {
    button_.SetTooltip(QString(), true);
    EXPECT_TRUE(button_.toolTip().isEmpty());
    button_.SetTooltip(QStringLiteral("Help"), true);
    EXPECT_EQ(button_.toolTip(), QStringLiteral("Help"));
    button_.SetTooltip(QStringLiteral("Help2"), false);
    EXPECT_TRUE(button_.toolTip().isEmpty());
    button_.DestroyTooltip();
    Hover(true);
    EXPECT_EQ(button_.toolTip(), QStringLiteral("Help2"));
}

}  // namespace
}  // namespace rx::controls
