/*
 * Runs CBaseDialog and the skin placement functions against small skins written for each test. A
 * test puts its pictures into the skin folder, builds a dialog from a layout text, and calls
 * ApplySkin or shows the window; then it reads back size, mask, pixels or child geometry. The
 * pictures have to be on disk before the skin is applied, since that is when they are loaded. A
 * failed load shows up in two ways, as a result of 0 and as a call to the exit handler, which the
 * fixture replaces so that the code is recorded.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>
#include <optional>

#include "controls/CBaseDialog.h"
#include "controls/CHyperLink.h"
#include "controls/CPngButton.h"
#include "controls/FocusablePicture.h"
#include "skin/qt/Placement.h"
#include "tests/support/SkinTestSupport.h"

namespace rx::controls {
namespace {

class BaseDialogTest : public ::testing::Test {
  protected:
    // Qt needs its application object before the first widget is constructed, so this runs once
    // ahead of the whole suite.
    static void SetUpTestSuite() { test::EnsureApplication(); }
    void SetUp() override {
        // The handler belongs to the class, not to one dialog, and the lambda captures this
        // fixture. The previous handler is kept so that TearDown can put it back before the
        // fixture is gone.
        previous_ = CBaseDialog::SetExitHandler([this](int code) { exitCode_ = code; });
    }
    void TearDown() override { CBaseDialog::SetExitHandler(previous_); }

    // Each call overwrites the same Main.ini. A test that needs two dialogs therefore applies the
    // first one's skin before it asks for the second.
    std::unique_ptr<CBaseDialog> Dialog(const std::string& layout) {
        skin_.Write("Main.ini", QByteArray::fromStdString(layout));
        return std::make_unique<CBaseDialog>(102, nullptr, skin_.File("Main.ini"), skin_.Path());
    }

    test::SkinFolder skin_;
    // Empty means that the handler was not called, which a plain int could not tell from exit code
    // 0.
    std::optional<int> exitCode_;
    CBaseDialog::ExitHandler previous_;
};

TEST_F(BaseDialogTest, WindowTakesBackgroundSizeAtItsPositionWithoutFrame) {
    skin_.WriteImage("main.bmp", test::Solid(800, 500, Qt::darkGray));
    auto dialog = Dialog("[SCREEN]\nMain=main.bmp\n");
    // A size unlike the picture's and a position away from the origin show which of the two the
    // skin replaces: the size becomes 800 by 500, the position stays.
    dialog->resize(300, 200);
    dialog->move(40, 30);
    EXPECT_EQ(dialog->ApplySkin(), 1);
    // Tests for an empty optional; a recorded code of 0 would fail here too.
    EXPECT_FALSE(exitCode_);
    EXPECT_EQ(dialog->size(), QSize(800, 500));
    EXPECT_EQ(dialog->pos(), QPoint(40, 30));
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(dialog->windowFlags() & Qt::FramelessWindowHint);
    // This point lies outside the 300 by 200 window set above, so the background must fill the new
    // size. The grab renders the dialog without showing it.
    EXPECT_EQ(dialog->grab().toImage().pixel(400, 250), QColor(Qt::darkGray).rgb());
}

// A window that does not show gives its decoded background back; painting reads it again.
TEST_F(BaseDialogTest, ReleasedBackgroundIsReadAgainAsTheWindowPaints) {
    skin_.WriteImage("main.bmp", test::Solid(80, 50, Qt::darkGray));
    auto dialog = Dialog("[SCREEN]\nMain=main.bmp\n");
    ASSERT_EQ(dialog->ApplySkin(), 1);
    dialog->ReleaseBackground();
    EXPECT_TRUE(dialog->Background().isNull());
    // The grab makes the hidden window paint, and that paint loads the picture again; the next
    // line finds it held once more.
    EXPECT_EQ(dialog->grab().toImage().pixel(40, 25), QColor(Qt::darkGray).rgb());
    EXPECT_EQ(dialog->Background().size(), QSize(80, 50));
}

TEST_F(BaseDialogTest, MissingMaskUsesTheBackgroundWithItsWhitePixelsAsHoles) {
    QImage background = test::Solid(40, 30, Qt::blue);
    for (int y = 0; y < 30; ++y) {
        // Only column 0 turns white, so the edge of the hole falls between x = 0 and x = 1.
        background.setPixel(0, y, qRgb(255, 255, 255));
    }
    skin_.WriteImage("main.bmp", background);
    auto dialog = Dialog("[SCREEN]\nMain=main.bmp\n");
    ASSERT_EQ(dialog->ApplySkin(), 1);
    EXPECT_FALSE(dialog->mask().contains(QPoint(0, 10)));
    EXPECT_TRUE(dialog->mask().contains(QPoint(1, 10)));
    EXPECT_TRUE(dialog->mask().contains(QPoint(39, 29)));
}

TEST_F(BaseDialogTest, MaskOfAnotherSizeShapesOnlyWhatItCovers) {
    skin_.WriteImage("main.bmp", test::Solid(40, 30, Qt::blue));
    skin_.WriteImage("small.bmp", test::Solid(20, 10, Qt::black));
    skin_.WriteImage("large.bmp", test::Solid(80, 60, Qt::black));
    auto smaller = Dialog("[SCREEN]\nMain=main.bmp\nMask=small.bmp\n");
    ASSERT_EQ(smaller->ApplySkin(), 1);
    EXPECT_EQ(smaller->size(), QSize(40, 30));
    // (19, 9) is the last pixel under the 20 by 10 mask. The window keeps its full size, but what
    // lies beyond the mask is cut away.
    EXPECT_TRUE(smaller->mask().contains(QPoint(19, 9)));
    EXPECT_FALSE(smaller->mask().contains(QPoint(25, 15)));

    auto larger = Dialog("[SCREEN]\nMain=main.bmp\nMask=large.bmp\n");
    ASSERT_EQ(larger->ApplySkin(), 1);
    EXPECT_EQ(larger->size(), QSize(40, 30));
    // A mask larger than the window doesn't enlarge it: the last pixel of the 40 by 30 background
    // is still inside the shape.
    EXPECT_TRUE(larger->mask().contains(QPoint(39, 29)));
}

TEST_F(BaseDialogTest, AllWhiteMaskLeavesNothingOfTheWindowVisible) {
    skin_.WriteImage("main.bmp", test::Solid(40, 30, Qt::blue));
    skin_.WriteImage("white.bmp", test::Solid(40, 30, Qt::white));
    auto dialog = Dialog("[SCREEN]\nMain=main.bmp\nMask=white.bmp\n");
    ASSERT_EQ(dialog->ApplySkin(), 1);
    // Intersecting with the window's rectangle lets a mask region that lies wholly outside the
    // window count as empty too.
    EXPECT_TRUE(dialog->mask().intersected(dialog->rect()).isEmpty());
    EXPECT_FALSE(exitCode_);
}

// Compare the test without a Mask entry: leaving the entry out falls back to the background, while
// an entry with an empty value is a failed load.
TEST_F(BaseDialogTest, UnloadablePictureEndsSilentlyWithCodeZero) {
    skin_.WriteImage("main.bmp", test::Solid(40, 30, Qt::blue));
    skin_.Write("broken.bmp", "BM not really");
    const char* layouts[] = {
        "[SCREEN]\nMain=absent.bmp\n",      "[SCREEN]\nMain=main.bmp\nMask=absent.bmp\n",
        "[SCREEN]\nMain=broken.bmp\n",
        "[SCREEN]\nMain=main.bmp\nMask=\n",  // an empty name names the folder itself
        "[OTHER]\nMain=main.bmp\n",
    };
    for (const char* layout : layouts) {
        // Clears the code of the previous layout, which would otherwise satisfy the check for this
        // one.
        exitCode_.reset();
        auto dialog = Dialog(layout);
        EXPECT_EQ(dialog->ApplySkin(), 0) << layout;
        EXPECT_EQ(exitCode_, std::optional<int>(0)) << layout;
    }
}

TEST_F(BaseDialogTest, ShowingRunsInitialisationOnce) {
    skin_.WriteImage("main.bmp", test::Solid(64, 48, Qt::blue));
    auto dialog = Dialog("[SCREEN]\nMain=main.bmp\n");
    // ApplySkin is not called here; the size checked next shows that showing the dialog applies
    // the skin.
    dialog->show();
    EXPECT_EQ(dialog->size(), QSize(64, 48));
    EXPECT_TRUE(dialog->isVisible());
    dialog->hide();
}

TEST_F(BaseDialogTest, BareBackgroundDragsTheWindowButAControlDoesNot) {
    skin_.WriteImage("main.bmp", test::Solid(200, 100, Qt::blue));
    auto dialog = Dialog("[SCREEN]\nMain=main.bmp\n");
    // Controls that act on the release take the press too: a window manager moving the window
    // would take the release.
    CPngButton button(dialog.get());
    button.setGeometry(150, 50, 40, 40);
    // These children live on the stack although they have a parent. Being declared after the
    // dialog they are destroyed first and leave its child list, so the dialog doesn't try to
    // delete them.
    FocusablePicture picture(dialog.get());
    picture.setGeometry(150, 0, 40, 40);
    CHyperLink link(dialog.get());
    link.setGeometry(100, 0, 40, 20);
    QLabel label(QStringLiteral("label"), dialog.get());
    label.setGeometry(0, 50, 100, 20);
    dialog->move(100, 100);
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));

    const QPoint start = dialog->pos();
    // The controls and the label don't overlap, and they leave the dialog's corner around (10, 10)
    // bare for the second loop.
    for (QWidget* control : {static_cast<QWidget*>(&button), static_cast<QWidget*>(&picture),
                             static_cast<QWidget*>(&link)}) {
        QTest::mousePress(control, Qt::LeftButton, {}, QPoint(5, 5));
        // Built by hand to describe a drag: no button changes in this event, but the left one is
        // held.
        QMouseEvent move(QEvent::MouseMove, QPointF(25, 15), control->mapToGlobal(QPointF(25, 15)),
                         Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(control, &move);
        QTest::mouseRelease(control, Qt::LeftButton, {}, QPoint(25, 15));
        EXPECT_EQ(dialog->pos(), start) << control->metaObject()->className();
    }

    for (QWidget* target : {static_cast<QWidget*>(dialog.get()), static_cast<QWidget*>(&label)}) {
        // Read anew for each target, because the drag on the dialog has already moved the window
        // when the label's turn comes.
        const QPoint before = dialog->pos();
        QTest::mousePress(target, Qt::LeftButton, {}, QPoint(10, 10));
        QMouseEvent move(QEvent::MouseMove, QPointF(30, 25), target->mapToGlobal(QPointF(30, 25)),
                         Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(target, &move);
        // QLabel leaves the press unaccepted, so Qt passes it to the parent dialog, and text on
        // the background drags the window as well.
        QTest::mouseRelease(target, Qt::LeftButton, {}, QPoint(30, 25));
        // The pointer goes from (10, 10) to (30, 25), and the window must follow by exactly that
        // difference.
        EXPECT_EQ(dialog->pos(), before + QPoint(20, 15));
    }
    dialog->hide();
}

// Placement runs against a dialog's layout and its surfaces.
TEST_F(BaseDialogTest, PlacementFollowsTheLayoutAndDisablesOnlyMissingImageButtons) {
    QImage state = test::Solid(400, 300, Qt::black);
    // Two marks one pixel apart on the diagonal reveal where a face is cut: for a button at (120,
    // 200), red in its corner means that the cut starts one pixel up and left.
    state.setPixel(119, 199, qRgb(255, 0, 0));
    state.setPixel(120, 200, qRgb(0, 255, 0));
    skin_.WriteImage("main.bmp", test::Solid(300, 260, Qt::gray));
    skin_.WriteImage("main_normal.bmp", state);
    auto dialog = Dialog(
        "[SCREEN]\nMain=main.bmp\n[BUTTONINFO]\nKEY_01E=120,200,40,40\nFUNC_G1=1,1,30,30\n"
        "CONTROL_LightSlider=1,1,30,30\nCONTROL_BLFXStatic=10,20,70,15\n"
        "LEFT_ARROW=5,6,7,8\nNOT_FOUR=12,x\n[BUTTONINFO2]\nUP_ARROW_LEFT1=50,60,1,1\n");
    ASSERT_EQ(dialog->ApplySkin(), 1);
    const skin::StateSurface normal = dialog->LoadStateSurface(u"main_normal.bmp");
    const skin::SurfaceTuple faces = skin::SurfaceTuple::All(&normal);

    CPngButton keyA(dialog.get()), g1(dialog.get()), missing(dialog.get()), arrow(dialog.get());
    CPngButton partial(dialog.get());
    EXPECT_EQ(
        skin::PlaceImageButton(keyA, dialog->Layout(), skin::kButtonSection, u"KEY_01E", faces), 1);
    EXPECT_EQ(keyA.geometry(), QRect(120, 200, 40, 40));
    EXPECT_TRUE(keyA.isEnabled());
    const QImage face = keyA.grab().toImage();
    EXPECT_EQ(face.pixel(0, 0), qRgb(255, 0, 0));  // the face is cut at (119, 199)
    EXPECT_EQ(face.pixel(1, 1), qRgb(0, 255, 0));

    // A position of (1, 1) counts as no image. The button still takes the 30 by 30 geometry, but
    // it is disabled and the result is 0.
    EXPECT_EQ(skin::PlaceImageButton(g1, dialog->Layout(), skin::kButtonSection, u"FUNC_G1", faces),
              0);
    EXPECT_EQ(g1.geometry(), QRect(1, 1, 30, 30));
    EXPECT_FALSE(g1.isEnabled());
    EXPECT_EQ(
        skin::PlaceImageButton(missing, dialog->Layout(), skin::kButtonSection, u"KEY_FN", faces),
        0);
    // Numbers that the layout doesn't supply become 1, so an absent entry ends up as (1, 1) and is
    // treated as no image too.
    EXPECT_EQ(missing.geometry(), QRect(1, 1, 1, 1));
    EXPECT_FALSE(missing.isEnabled());
    EXPECT_EQ(
        skin::PlaceImageButton(partial, dialog->Layout(), skin::kButtonSection, u"NOT_FOUR", faces),
        1);
    // Only the 12 could be read and the rest became 1. Because x is not 1, the entry still counts
    // as placed; y = 1 alone is not enough to disable.
    EXPECT_EQ(partial.geometry(), QRect(12, 1, 1, 1));
    EXPECT_TRUE(partial.isEnabled());

    QLabel slider(dialog.get()), blfx(dialog.get());
    EXPECT_EQ(
        skin::PlaceControl(slider, dialog->Layout(), skin::kButtonSection, u"CONTROL_LightSlider"),
        0);
    EXPECT_EQ(slider.geometry(), QRect(1, 1, 30, 30));
    // For a plain control, (1, 1) also gives 0, but the control stays usable.
    EXPECT_TRUE(slider.isEnabled());

    EXPECT_EQ(
        skin::PlaceControl(blfx, dialog->Layout(), skin::kButtonSection, u"CONTROL_BLFXStatic"), 1);
    // A size unlike the layout's 70 by 15 proves that PlaceAt moves the control and leaves its
    // size alone.
    blfx.resize(33, 11);
    EXPECT_EQ(skin::PlaceAt(blfx, dialog->Layout(), skin::kButtonSection, u"CONTROL_BLFXStatic"),
              1);
    EXPECT_EQ(blfx.geometry(), QRect(10, 20, 33, 11));

    EXPECT_EQ(skin::PlaceArrow(arrow, dialog->Layout(), skin::kButtonSection, u"LEFT_ARROW",
                               skin::kArrowSection, u"UP_ARROW_LEFT1", &normal),
              1);
    EXPECT_EQ(arrow.geometry(), QRect(5, 6, 7, 8));
    // An arrow takes its geometry from one section and its face from another. The source point is
    // the entry itself, (50, 60), without the one-pixel shift of the image buttons.
    EXPECT_EQ(arrow.Source(), QPoint(50, 60));
    // A missing face is reported, yet the arrow stays enabled.
    EXPECT_EQ(skin::PlaceArrow(arrow, dialog->Layout(), skin::kButtonSection, u"LEFT_ARROW",
                               skin::kArrowSection, u"DOWN_ARROW_LEFT1", &normal),
              0);
    EXPECT_TRUE(arrow.isEnabled());
}

}  // namespace
}  // namespace rx::controls
