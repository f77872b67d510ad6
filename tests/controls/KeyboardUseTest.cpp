// Keyboard use of the skinned controls: the reading order the Tab walk is built from, the focus
// frame a control shows only when the keyboard focused it, and Enter and Space on buttons.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <memory>
#include <vector>

#include "controls/CBitmapSlider.h"
#include "controls/CHyperLink.h"
#include "controls/CPngButton.h"
#include "controls/CSkinColorBtn.h"
#include "controls/ColourPalettePopup.h"
#include "controls/TabWalk.h"
#include "tests/support/SkinTestSupport.h"

namespace rx::controls {
namespace {

TEST(ReadingOrderTest, RowsTopToBottomThenLeftToRight) {
    struct Case {
        const char* name;
        std::vector<QRect> rects;
        std::vector<std::size_t> expected;
    };
    const Case cases[] = {
        {"nothing", {}, {}},
        {"two rows, given out of order",
         {{50, 0, 10, 10}, {0, 20, 10, 10}, {0, 0, 10, 10}, {50, 20, 10, 10}},
         {2, 0, 1, 3}},
        // Tops a little apart still make one row, read left to right; a tall key belongs to the
        // row of its top edge and does not pull the next row into its own.
        {"staggered tops and a tall key",
         {{40, 0, 10, 10}, {0, 3, 10, 10}, {20, 14, 10, 10}, {60, 1, 10, 30}},
         {1, 0, 3, 2}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReadingOrder(c.rects), c.expected) << c.name;
    }
}

// A control in a window after a line edit, so that one Tab from the edit focuses it.
class KeyboardUseTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { test::EnsureApplication(); }
    void SetUp() override {
        surface_ =
            skin::StateSurface::FromImage(test::Solid(200, 200, Qt::darkGray), QSize(100, 100));
        before_ = new QLineEdit(&window_);
        before_->setGeometry(0, 0, 40, 20);
        window_.resize(200, 100);
    }
    template <typename Control>
    Control& Add() {
        auto* control = new Control(&window_);
        control->setGeometry(50, 20, 60, 30);
        if constexpr (std::is_same_v<Control, CPngButton>) {
            control->SetImages(QPoint(10, 10), skin::SurfaceTuple::All(&surface_), true);
        } else if constexpr (std::is_same_v<Control, CHyperLink>) {
            control->SetURL(QStringLiteral("https://example.com/"));  // sized to its text
        }
        control->show();
        window_.show();
        window_.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window_));
        return *control;
    }
    void TabTo(QWidget& control) {
        before_->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(before_, Qt::Key_Tab);
        ASSERT_TRUE(control.hasFocus());
    }
    QImage Unfocused(QWidget& control) {
        before_->setFocus(Qt::OtherFocusReason);
        return control.grab().toImage();
    }

    skin::StateSurface surface_;
    QWidget window_;
    QLineEdit* before_ = nullptr;
};

// The pixels where two pictures differ, within `area`.
int DifferingPixels(const QImage& a, const QImage& b, const QRect& area) {
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            count += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
        }
    }
    return count;
}

TEST_F(KeyboardUseTest, ControlsFocusedByTabShowAFrame) {
    const std::pair<const char*, std::function<QWidget&()>> controls[] = {
        {"image button", [this]() -> QWidget& { return Add<CPngButton>(); }},
        {"colour button", [this]() -> QWidget& { return Add<CSkinColorBtn>(); }},
        {"slider", [this]() -> QWidget& { return Add<CBitmapSlider>(); }},
        {"link", [this]() -> QWidget& { return Add<CHyperLink>(); }},
    };
    for (const auto& [name, add] : controls) {
        SCOPED_TRACE(name);
        QWidget& control = add();
        const QImage plain = Unfocused(control);
        TabTo(control);
        EXPECT_GT(DifferingPixels(control.grab().toImage(), plain, control.rect()), 0);
        delete &control;
    }
}

TEST_F(KeyboardUseTest, ImageButtonFrameLiesInsideTheOuterEdgeAndGoesOnAClick) {
    CPngButton& button = Add<CPngButton>();
    const QImage plain = Unfocused(button);

    TabTo(button);
    const QImage framed = button.grab().toImage();
    // The two-pixel edge belongs to the frame layer above the keys: the focus frame stays off it.
    const QRect inside = button.rect().adjusted(2, 2, -2, -2);
    EXPECT_EQ(DifferingPixels(framed, plain, button.rect()),
              DifferingPixels(framed, plain, inside));
    EXPECT_GT(DifferingPixels(framed, plain, inside), 0);

    QTest::mouseClick(&button, Qt::LeftButton, {}, button.rect().center());
    ASSERT_TRUE(button.hasFocus());
    EXPECT_EQ(DifferingPixels(button.grab().toImage(), plain, button.rect()), 0);

    // Focused by a click from elsewhere: no frame either.
    before_->setFocus(Qt::OtherFocusReason);
    QTest::mouseClick(&button, Qt::LeftButton, {}, button.rect().center());
    ASSERT_TRUE(button.hasFocus());
    EXPECT_EQ(DifferingPixels(button.grab().toImage(), plain, button.rect()), 0);
}

TEST_F(KeyboardUseTest, EnterAndSpaceClickAFocusedButton) {
    CPngButton& button = Add<CPngButton>();
    QSignalSpy clicks(&button, &QAbstractButton::clicked);
    TabTo(button);
    const struct {
        Qt::Key key;
        bool enabled;
        int clicks;
    } cases[] = {{Qt::Key_Return, true, 1},  {Qt::Key_Enter, true, 1},  {Qt::Key_Space, true, 1},
                 {Qt::Key_Return, false, 0}, {Qt::Key_Space, false, 0}, {Qt::Key_A, true, 0}};
    for (const auto& c : cases) {
        clicks.clear();
        button.setEnabled(c.enabled);
        button.setFocus(Qt::TabFocusReason);
        QTest::keyClick(&button, c.key);
        EXPECT_EQ(clicks.count(), c.clicks) << QKeySequence(c.key).toString().toStdString();
    }

    // The colour button opens its pop-up on Enter.
    CSkinColorBtn& colour = Add<CSkinColorBtn>();
    colour.setFocus(Qt::TabFocusReason);
    QTest::keyClick(&colour, Qt::Key_Return);
    EXPECT_NE(colour.Popup(), nullptr);
}

}  // namespace
}  // namespace rx::controls
