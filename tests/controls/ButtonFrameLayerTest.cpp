// The frame layer over image buttons on a shown window: what reaches the screen, and which
// widgets repaint when frames change.
#include <gtest/gtest.h>

#include <QEnterEvent>
#include <QScreen>
#include <QTest>
#include <array>
#include <functional>
#include <vector>

#include "controls/ButtonFrameLayer.h"
#include "platform/qt/ColorRef.h"
#include "tests/support/SkinTestSupport.h"

namespace rx::controls {
namespace {

// The gaps of ten pixels leave bare background around each button, so a frame that strays outside
// its button can be seen.
constexpr QRect kButtonAreas[] = {{10, 20, 40, 30}, {60, 20, 40, 30}, {110, 20, 30, 30}};
// A Windows colour value holds blue in its high byte and red in its low one, so 0xFF0000 is blue.
// The teal value has 0x80 for blue and green, the same colour as Qt::darkCyan.
constexpr std::uint32_t kBlueColorRef = 0xFF0000;
constexpr std::uint32_t kTealColorRef = 0x808000;

class ButtonFrameLayerTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { test::EnsureApplication(); }
    void SetUp() override {
        // normal, hover, pressed, disabled, selected
        for (const QColor colour : {Qt::red, Qt::green, Qt::blue, Qt::gray, Qt::yellow}) {
            // One colour for each state, so a single pixel tells which face was drawn.
            surfaces_.push_back(
                skin::StateSurface::FromImage(test::Solid(300, 200, colour), QSize(200, 100)));
        }
        window_.resize(200, 100);
        QPalette palette = window_.palette();
        palette.setColor(QPalette::Window, Qt::black);
        window_.setPalette(palette);
        window_.setAutoFillBackground(true);
        for (const QRect& area : kButtonAreas) {
            auto* button = new CPngButton(&window_);
            button->setGeometry(area);
            // The addresses are taken only after the vector has been filled; growing it later
            // would move the surfaces and leave the buttons with dangling pointers.
            button->SetImages(
                area.topLeft(),
                {&surfaces_[0], &surfaces_[1], &surfaces_[2], &surfaces_[3], &surfaces_[4]}, true);
            // Counts the buttons' own paints, which lets a test prove that a frame change was
            // drawn without them.
            button->SetDrawCallback([this](CPngButton&, int) { ++buttonPaints_; });
            buttons_.push_back(button);
        }
        layer_ = new ButtonFrameLayer(window_);
        layer_->Cover(buttons_);
        window_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
        // The first paints of the new window have to be over before the counter is cleared, or
        // they would be charged to the test.
        Flush();
        buttonPaints_ = 0;
    }
    // Runs the pending repaints; a face change seen while painting asks for one more.
    static void Flush() {
        for (int round = 0; round < 3; ++round) {
            QCoreApplication::processEvents();
        }
    }
    // What the window shows, read back from the platform.
    QImage Screen() { return window_.screen()->grabWindow(window_.winId()).toImage(); }
    static QRgb Rgb(Qt::GlobalColor colour) { return QColor(colour).rgb(); }
    // Sends the enter event straight to the button, so the result doesn't depend on where the real
    // pointer is.
    static void Hover(CPngButton& button) {
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(&button, &enter);
    }
    // The pixels of a button's edges (both rows of each) and of its inside.
    static std::vector<QPoint> EdgePoints(const QRect& r) {
        // Offsets of 0 and 1 cover both pixels of a frame two pixels thick. For the first area, x
        // 10 to 49 and y 20 to 49, this gives (10, 20), (11, 21), (49, 49), (10, 49), (48, 21),
        // (29, 21) and (11, 34).
        return {r.topLeft(),
                r.topLeft() + QPoint(1, 1),
                r.bottomRight(),
                r.bottomLeft(),
                r.topRight() + QPoint(-1, 1),
                QPoint(r.center().x(), r.top() + 1),
                QPoint(r.left() + 1, r.center().y())};
    }
    // Five pixels in from the corner is well clear of the two-pixel frame.
    static QPoint Inside(const QRect& r) { return r.topLeft() + QPoint(5, 5); }

    // Declared before the window and so destroyed after it: the buttons, which are children of the
    // window, never outlive the surfaces they were given.
    std::vector<skin::StateSurface> surfaces_;
    QWidget window_;
    std::vector<CPngButton*> buttons_;
    ButtonFrameLayer* layer_ = nullptr;
    int buttonPaints_ = 0;
};

TEST_F(ButtonFrameLayerTest, FramesReachTheScreenWithoutRepaintingAnyButton) {
    // The second pass recolours frames that are already on, so replacing a frame is covered as
    // well as adding one.
    for (const std::uint32_t colour : {kBlueColorRef, kTealColorRef}) {
        for (CPngButton* button : buttons_) {
            button->SetFrame(colour, 50, true);
        }
        Flush();
        const QImage screen = Screen();
        for (const QRect& area : kButtonAreas) {
            for (const QPoint& edge : EdgePoints(area)) {
                EXPECT_EQ(screen.pixel(edge), platform::ColorOfColorRef(colour).rgb()) << colour;
            }
            EXPECT_EQ(screen.pixel(Inside(area)), Rgb(Qt::red));
            // The pixel diagonally outside the corner stays background, so the frame lies wholly
            // within the button's area.
            EXPECT_EQ(screen.pixel(area.topLeft() - QPoint(1, 1)), Rgb(Qt::black)) << "outside";
        }
    }
    // Off again over an unchanged face: the layer puts the face's edge back.
    buttons_[1]->SetFrame(0, 50, false);
    Flush();
    EXPECT_EQ(Screen().pixel(kButtonAreas[1].topLeft()), Rgb(Qt::red));
    // Taking one frame off must leave its neighbours alone; button 0 still has the teal of the
    // last pass.
    EXPECT_EQ(Screen().pixel(kButtonAreas[0].topLeft()), Rgb(Qt::darkCyan));
    // Still zero after two rounds of colours and one removal, so the layer drew these edges by
    // itself.
    EXPECT_EQ(buttonPaints_, 0);
}

TEST_F(ButtonFrameLayerTest, EdgesShowTheFaceOfTheButtonsStateWithoutAFrame) {
    const struct {
        const char* name;
        std::function<void(CPngButton&)> change;
        Qt::GlobalColor face;
    } cases[] = {
        {"hover", [](CPngButton& b) { Hover(b); }, Qt::green},
        {"disabled", [](CPngButton& b) { b.setEnabled(false); }, Qt::gray},
        {"selected", [](CPngButton& b) { b.SetSelected(true, true); }, Qt::yellow},
        {"hovered under a frame that goes",
         [](CPngButton& b) {
             b.SetFrame(kBlueColorRef, 50, true);
             Hover(b);
             // The hover has to be processed while the frame is still on. Only then does the
             // removal have to bring up a face that changed underneath it.
             Flush();
             b.SetFrame(0, 50, false);
         },
         Qt::green},
    };
    // Four cases share three buttons, so the last one comes back to button 0, which the first case
    // left hovered.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const QRect& area = kButtonAreas[i % std::size(kButtonAreas)];
        CPngButton& button = *buttons_[i % buttons_.size()];
        // Undoes what an earlier case may have left behind. Without the leave event, button 0
        // would already be green and the last case would prove nothing.
        button.setEnabled(true);
        button.SetSelected(false, true);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&button, &leave);
        Flush();
        cases[i].change(button);
        Flush();
        const QImage screen = Screen();
        for (const QPoint& edge : EdgePoints(area)) {
            EXPECT_EQ(screen.pixel(edge), Rgb(cases[i].face)) << cases[i].name;
        }
        EXPECT_EQ(screen.pixel(Inside(area)), Rgb(cases[i].face)) << cases[i].name;
    }
}

TEST_F(ButtonFrameLayerTest, FrameKeepsTheFaceUnderItAndThePointerReachesTheButton) {
    CPngButton& button = *buttons_[0];
    button.SetFrame(kBlueColorRef, 50, true);
    Hover(button);
    Flush();
    const QImage screen = Screen();
    EXPECT_EQ(screen.pixel(kButtonAreas[0].topLeft()), Rgb(Qt::blue));
    // While the frame is on, the inside keeps the normal red and doesn't turn to the green hover
    // face; the case table above shows the hover face appearing once the frame goes.
    EXPECT_EQ(screen.pixel(Inside(kButtonAreas[0])), Rgb(Qt::red));
    for (const QPoint& edge : EdgePoints(kButtonAreas[0])) {
        // The layer covers these pixels, yet a lookup by position must find the button, or clicks
        // on its edge would be lost.
        EXPECT_EQ(window_.childAt(edge), &button);
    }
}

TEST_F(ButtonFrameLayerTest, ChangesInABatchArePaintedAsTheLastBatchEnds) {
    {
        // The batch lasts as long as the object does, so it needs a name: an unnamed temporary
        // would end on this very line.
        const ButtonFrameLayer::ChangeBatch outer(*layer_);
        {
            const ButtonFrameLayer::ChangeBatch inner(*layer_);
            for (CPngButton* button : buttons_) {
                button->SetFrame(kBlueColorRef, 50, true);
            }
        }
        // The inner batch is over but the outer one is still open, so nothing may have been
        // painted yet.
        EXPECT_EQ(Screen().pixel(kButtonAreas[0].topLeft()), Rgb(Qt::red)) << "inner batch";
    }
    // No turn of the event loop in between.
    const QImage screen = Screen();
    // Both corners are checked without a Flush, so the end of the outer batch must have painted at
    // once and not merely scheduled a repaint.
    for (const QRect& area : kButtonAreas) {
        EXPECT_EQ(screen.pixel(area.topLeft()), Rgb(Qt::blue));
        EXPECT_EQ(screen.pixel(area.bottomRight()), Rgb(Qt::blue));
    }
    EXPECT_EQ(buttonPaints_, 0);
}

// A face that is not opaque is laid over what lies under the edge, by either way of drawing.
TEST_F(ButtonFrameLayerTest, FacesThatAreNotOpaqueBlendOverTheBackground) {
    // Alpha 128 of 255 is about half, which makes a face laid down twice look different from one
    // laid down once.
    QImage halfRed(100, 60, QImage::Format_ARGB32_Premultiplied);
    halfRed.fill(QColor(255, 0, 0, 128));
    const skin::StateSurface face = skin::StateSurface::FromImage(halfRed, QSize(100, 60));
    QWidget window;
    window.resize(100, 60);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, Qt::blue);
    window.setPalette(palette);
    window.setAutoFillBackground(true);
    constexpr QRect kArea(10, 10, 30, 20);
    auto* button = new CPngButton(&window);
    button->setGeometry(kArea);
    button->SetImages(kArea.topLeft(), skin::SurfaceTuple::All(&face), true);
    ButtonFrameLayer layer(window);
    CPngButton* const covered[] = {button};
    layer.Cover(covered);

    // The two targets lead to the two ways of drawing: an image whose pixels can be written
    // directly, and a pixmap that goes through a painter.
    QImage written(window.size(), QImage::Format_RGB32);  // drawn by writing pixels
    window.render(&written);
    QPixmap painted(window.size());  // drawn through a painter
    window.render(&painted);
    const QColor blended = QColor(written.pixel(kArea.topLeft()));
    // Half red over blue gives red 255 * 128 / 255 = 128 and blue 255 * 127 / 255 = 127, with 2
    // allowed for rounding. Laying the face down twice would bring red to about 192 and fail.
    EXPECT_NEAR(blended.red(), 128, 2);
    EXPECT_EQ(blended.green(), 0);
    EXPECT_NEAR(blended.blue(), 127, 2);
    for (const QPoint& edge : EdgePoints(kArea)) {
        // Both ways must agree exactly; the tolerance above applies only to the expected blend.
        EXPECT_EQ(written.pixel(edge), painted.toImage().pixel(edge));
    }
}

// Buttons that touch share pieces of the mask: each pixel still takes its own button's frame,
// whether the layer writes the window's picture itself or draws through a painter (a grab).
TEST_F(ButtonFrameLayerTest, TouchingButtonsKeepTheirOwnFramesOnScreenAndInAGrab) {
    // A block of two by two without gaps: the first area ends at (39, 29) and the last begins at
    // (40, 30), so a frame that is one pixel off lands on a neighbour.
    constexpr QRect kAreas[] = {
        {10, 10, 30, 20}, {40, 10, 30, 20}, {10, 30, 30, 20}, {40, 30, 30, 20}};
    // Here 0 marks the button that gets no frame; it is not drawn as black.
    constexpr std::uint32_t kFrames[] = {kBlueColorRef, kTealColorRef, 0x00FF00, 0};
    QWidget window;
    window.resize(100, 70);
    std::vector<CPngButton*> buttons;
    for (const QRect& area : kAreas) {
        auto* button = new CPngButton(&window);
        button->setGeometry(area);
        button->SetImages(area.topLeft(), skin::SurfaceTuple::All(&surfaces_[0]), true);
        buttons.push_back(button);
    }
    ButtonFrameLayer layer(window);
    layer.Cover(buttons);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        buttons[i]->SetFrame(kFrames[i], 50, kFrames[i] != 0);
    }
    // Flush handles events for the whole application, so it serves this second window too.
    Flush();
    const QImage pictures[] = {window.screen()->grabWindow(window.winId()).toImage(),
                               window.grab().toImage()};
    for (const QImage& picture : pictures) {
        for (std::size_t i = 0; i < std::size(kAreas); ++i) {
            // The unframed button must show its own red up to the edge, although its neighbours'
            // frames touch it.
            const QRgb frame =
                kFrames[i] != 0 ? platform::ColorOfColorRef(kFrames[i]).rgb() : Rgb(Qt::red);
            for (const QPoint& edge : EdgePoints(kAreas[i])) {
                EXPECT_EQ(picture.pixel(edge), frame) << i << " at " << edge.x() << "," << edge.y();
            }
            EXPECT_EQ(picture.pixel(Inside(kAreas[i])), Rgb(Qt::red)) << i;
        }
    }
}

}  // namespace
}  // namespace rx::controls
