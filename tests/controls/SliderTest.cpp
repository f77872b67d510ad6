/*
 * Checks how a CBitmapSlider turns pixels, keys and wheel turns into a position within its range,
 * and when it tells its owner. The fixture gives it a picture of 100 by 12 pixels, the range 0 to
 * 9 and a page of 10, and the tests change the range where they need other limits. Setting the
 * position from code is silent, while user input emits positionNotified with the control id and
 * the position. The wheel also depends on an active state, which a press starts and a leave event
 * ends.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include "controls/CBitmapSlider.h"
#include "controls/ControlId.h"
#include "tests/support/SkinTestSupport.h"

namespace rx::controls {
namespace {

class SliderTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { test::EnsureApplication(); }
    void SetUp() override {
        // The id comes back as the first argument of positionNotified.
        SetControlId(slider_, 1150);
        slider_.Setup(QPixmap(100, 12));
        slider_.SetRange(0, 9);
        slider_.SetPageSize(10);
    }
    void Wheel(int delta) {
        // The delta goes into the vertical angle, where 120 is one notch of a usual wheel.
        // sendEvent returns after the event is handled, so the position can be checked at once.
        QWheelEvent wheel(QPointF(5, 5), slider_.mapToGlobal(QPointF(5, 5)), QPoint(),
                          QPoint(0, delta), Qt::NoButton, {}, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&slider_, &wheel);
    }

    CBitmapSlider slider_;
};

TEST_F(SliderTest, SetupTakesThePictureSize) {
    EXPECT_EQ(slider_.size(), QSize(100, 12));
}

TEST_F(SliderTest, ConvertsBetweenPixelsAndPositions) {
    // Pins the edges between positions: pixel 45 still gives 4 and 46 already gives 5, and the
    // last position begins at 90.
    const struct {
        int x, position;
    } toPosition[] = {{0, 0}, {45, 4}, {46, 5}, {89, 8}, {90, 9}, {100, 9}};
    for (const auto& c : toPosition) {
        EXPECT_EQ(slider_.PositionOfPixel(c.x, 0), c.position) << c.x;
    }
    // The pixel is position * 100 / 9 with the fraction dropped: 5 gives 55.5 and so 55, 3 gives
    // 33.
    const struct { int position, x; } toPixel[] = {{0, 0}, {5, 55}, {9, 100}, {3, 33}};
    for (const auto& c : toPixel) {
        EXPECT_EQ(slider_.PixelOfPosition(c.position), c.x) << c.position;
    }
    slider_.SetRange(4, 4);  // no span: no division by zero
    EXPECT_EQ(slider_.PixelOfPosition(4), 0);
    EXPECT_EQ(slider_.PositionOfPixel(50, 0), 4);
}

TEST_F(SliderTest, SetPosLimitsToMaximumThenMinimum) {
    slider_.SetPos(42);
    EXPECT_EQ(slider_.Pos(), 9);
    slider_.SetPos(-3);
    EXPECT_EQ(slider_.Pos(), 0);
    // The maximum is applied first and the minimum last. So 7 is cut to 5 and then raised to 10,
    // and 0 and 20 end at 10 too.
    slider_.SetRange(10, 5);  // crossed: the minimum wins
    for (int n : {0, 7, 20}) {
        slider_.SetPos(n);
        EXPECT_EQ(slider_.Pos(), 10);
    }
}

TEST_F(SliderTest, ClickAtTheCurrentPixelChangesNothingButReleaseNotifies) {
    QSignalSpy notes(&slider_, &CBitmapSlider::positionNotified);
    slider_.SetPos(5);
    // Position 5 lies at pixel 55, so this press asks for no move and stays silent.
    QTest::mousePress(&slider_, Qt::LeftButton, {}, QPoint(55, 5));
    EXPECT_EQ(slider_.Pos(), 5);
    EXPECT_EQ(notes.count(), 0);
    // The release notifies even though the position is unchanged.
    QTest::mouseRelease(&slider_, Qt::LeftButton, {}, QPoint(55, 5));
    ASSERT_EQ(notes.count(), 1);
    EXPECT_EQ(notes[0][0].toInt(), 1150);
    EXPECT_EQ(notes[0][1].toInt(), 5);
}

TEST_F(SliderTest, ClickAndDragMoveThePositionWithinTheRange) {
    QSignalSpy notes(&slider_, &CBitmapSlider::positionNotified);
    QTest::mousePress(&slider_, Qt::LeftButton, {}, QPoint(45, 5));
    EXPECT_EQ(slider_.Pos(), 4);
    EXPECT_TRUE(slider_.IsActive());
    // A move event has no button that caused it; the held left button is what makes it a drag.
    // Pixel 400 is far outside the picture and still gives the maximum.
    QMouseEvent drag(QEvent::MouseMove, QPointF(400, 5), slider_.mapToGlobal(QPointF(400, 5)),
                     Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(&slider_, &drag);
    EXPECT_EQ(slider_.Pos(), 9);
    QTest::mouseRelease(&slider_, Qt::LeftButton, {}, QPoint(400, 5));
    // One each for the press, the drag and the release.
    EXPECT_EQ(notes.count(), 3);
    EXPECT_EQ(notes.last()[1].toInt(), 9);
}

TEST_F(SliderTest, KeysMoveByOneByPageAndToTheEnds) {
    slider_.SetRange(1, 14);
    // The page of 10 comes from SetUp. From 13 a page down would reach 23 and is cut to 14, and
    // from 5 a page up would reach -5 and is raised to 1.
    const struct {
        int start;
        Qt::Key key;
        int expected;
    } cases[] = {{13, Qt::Key_PageDown, 14}, {12, Qt::Key_PageUp, 2}, {5, Qt::Key_PageUp, 1},
                 {5, Qt::Key_End, 14},       {5, Qt::Key_Home, 1},    {5, Qt::Key_Right, 6},
                 {5, Qt::Key_Down, 6},       {5, Qt::Key_Left, 4},    {5, Qt::Key_Up, 4},
                 {14, Qt::Key_Right, 14},    {1, Qt::Key_Left, 1}};
    for (const auto& c : cases) {
        slider_.SetPos(c.start);
        QSignalSpy notes(&slider_, &CBitmapSlider::positionNotified);
        QTest::keyClick(&slider_, c.key);
        EXPECT_EQ(slider_.Pos(), c.expected) << c.start << " " << c.key;
        // A movement key notifies once even at an end of the range, where the position cannot
        // change.
        EXPECT_EQ(notes.count(), 1);
    }
    slider_.SetPos(5);
    QTest::keyClick(&slider_, Qt::Key_A);
    EXPECT_EQ(slider_.Pos(), 5);
}

TEST_F(SliderTest, WheelActsOnlyOnTheActiveSlider) {
    slider_.SetPos(5);
    QSignalSpy notes(&slider_, &CBitmapSlider::positionNotified);
    Wheel(120);
    EXPECT_EQ(slider_.Pos(), 5);
    EXPECT_EQ(notes.count(), 0);

    // Press and release at the current pixel activate the slider without moving it, and it stays
    // active after the release.
    QTest::mousePress(&slider_, Qt::LeftButton, {}, QPoint(55, 5));
    QTest::mouseRelease(&slider_, Qt::LeftButton, {}, QPoint(55, 5));
    notes.clear();
    // The cases run on from each other, starting at 5. A turn moves one step at most, so 240 goes
    // from 6 to 5; -30 is enough for a step up, but 40 moves nothing.
    const struct {
        int delta, expected;
    } cases[] = {{120, 4}, {-120, 5}, {-30, 6}, {40, 6}, {240, 5}};
    for (const auto& c : cases) {
        Wheel(c.delta);
        EXPECT_EQ(slider_.Pos(), c.expected) << c.delta;
    }
    // Five turns give five notifications, including the one that left the position at 6.
    EXPECT_EQ(notes.count(), 5);

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&slider_, &leave);
    Wheel(120);
    EXPECT_EQ(slider_.Pos(), 5);
}

TEST_F(SliderTest, DisabledInputIsIgnored) {
    slider_.SetInputEnabled(false);
    QSignalSpy notes(&slider_, &CBitmapSlider::positionNotified);
    // With input enabled, both the click at pixel 90 and the End key would lead to 9.
    QTest::mouseClick(&slider_, Qt::LeftButton, {}, QPoint(90, 5));
    QTest::keyClick(&slider_, Qt::Key_End);
    EXPECT_EQ(slider_.Pos(), 0);
    EXPECT_EQ(notes.count(), 0);
}

}  // namespace
}  // namespace rx::controls
