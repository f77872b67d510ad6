/*
 * Turns mouse, keyboard and wheel input into a position between two bounds and paints the picture
 * its owner supplies for it. Input handlers work out a target, hand it to SetPos, which limits it
 * and asks for a repaint, and then call Notify, which emits the result. SetPos alone emits
 * nothing, so an owner can set the position from code without hearing itself. Pixel and position
 * conversions share the range and the widget's size, so Setup and SetRange belong before the first
 * input.
 */
#include "controls/CBitmapSlider.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "controls/ControlId.h"
#include "controls/KeyboardFocusFrame.h"

namespace rx::controls {
namespace {

constexpr int kWheelNotch = 120;
// Clicks land as if 10 pixels further on, so the position under a click rounds up.
constexpr double kClickLead = 10.0;

// Casting a double outside the int range is undefined, so the value is limited first, and NaN or
// infinity gives 0. The cast drops the fraction: 49.9 becomes 49.
int CutToInt(double value) {
    if (!std::isfinite(value)) {
        return 0;
    }
    return static_cast<int>(std::clamp(value, double(std::numeric_limits<int>::min()),
                                       double(std::numeric_limits<int>::max())));
}

}  // namespace

CBitmapSlider::CBitmapSlider(QWidget* parent)
    : QWidget(parent), focusFrame_(new KeyboardFocusFrame(*this)) {
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CBitmapSlider::Setup(const QPixmap& picture) {
    resize(picture.size());
    // With no picture, paintEvent fills the slider with the window colour until SetPicture is
    // called.
    picture_ = QPixmap();
}

// The current position is left as it is, even outside the new bounds; the next SetPos brings it
// inside.
void CBitmapSlider::SetRange(int minimum, int maximum) {
    minimum_ = minimum;
    maximum_ = maximum;
}

int CBitmapSlider::SetPageSize(int pageSize) {
    return std::exchange(pageSize_, pageSize);
}

int CBitmapSlider::Limited(int position) const {
    // Maximum first, then minimum: with the two crossed, the minimum wins.
    return std::max(std::min(position, maximum_), minimum_);
}

void CBitmapSlider::SetPos(int position) {
    position_ = Limited(position);
    update();
}

void CBitmapSlider::SetPicture(const QPixmap& picture) {
    picture_ = picture;
    update();
}

// With range 0 to 100 and a width of 200, position 25 lies at pixel 50. The span is taken in
// double so that extreme bounds cannot overflow an int, and an empty range gives 0 instead of a
// division by zero.
int CBitmapSlider::PixelOfPosition(int position) const {
    const double span = double(maximum_) - double(minimum_);
    if (span == 0) {
        return 0;
    }
    const int extent = vertical_ ? height() : width();
    return CutToInt((double(position) - minimum_) / span * extent);
}

int CBitmapSlider::PositionOfPixel(int x, int y) const {
    const double span = double(maximum_) - double(minimum_);
    const double extent = vertical_ ? height() : width();
    if (extent <= 0) {
        return minimum_;
    }
    // With range 0 to 100 and a width of 200, x = 50 gives 60 / 200, so position 30; a vertical
    // slider has no lead and gives 25 for y = 50 at height 200. The result may pass the maximum (x
    // = 195 gives 102), which SetPos then limits.
    const double fraction = vertical_ ? y / extent : (x + kClickLead) / extent;
    return CutToInt(minimum_ + fraction * span);
}

void CBitmapSlider::Notify() {
    emit positionNotified(ControlIdOf(*this), position_);
}

void CBitmapSlider::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (picture_.isNull()) {
        painter.fillRect(rect(), palette().window());
    } else {
        painter.drawPixmap(0, 0, picture_);
    }
    if (active_) {
        painter.setPen(QPen(palette().color(QPalette::WindowText), 1, Qt::DotLine));
        // A one-pixel pen draws one pixel beyond the rectangle's width and height, so both are
        // reduced to keep the outline inside the widget.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    if (focusFrame_->Shown()) {
        KeyboardFocusFrame::Draw(painter, rect());
    }
}

void CBitmapSlider::FollowPointer(QPoint point) {
    const int pointer = vertical_ ? point.y() : point.x();
    if (pointer == PixelOfPosition(position_)) {
        return;
    }
    SetPos(PositionOfPixel(point.x(), point.y()));
    Notify();
}

void CBitmapSlider::mousePressEvent(QMouseEvent* event) {
    if (!inputEnabled_ || event->button() != Qt::LeftButton) {
        return;
    }
    setFocus(Qt::MouseFocusReason);
    // Wheel input counts from this press until the pointer leaves the slider.
    active_ = true;
    dragging_ = true;
    update();
    FollowPointer(event->position().toPoint());
}

void CBitmapSlider::mouseMoveEvent(QMouseEvent* event) {
    if (inputEnabled_ && dragging_) {
        FollowPointer(event->position().toPoint());
    }
}

void CBitmapSlider::mouseReleaseEvent(QMouseEvent* event) {
    if (!inputEnabled_ || event->button() != Qt::LeftButton) {
        return;
    }
    dragging_ = false;
    // The owner hears the final position on release even when FollowPointer found nothing to
    // change.
    Notify();
}

void CBitmapSlider::keyPressEvent(QKeyEvent* event) {
    if (!inputEnabled_) {
        return;
    }
    int target = position_;
    switch (event->key()) {
        case Qt::Key_PageUp:
            target = position_ - pageSize_;
            break;
        case Qt::Key_PageDown:
            target = position_ + pageSize_;
            break;
        case Qt::Key_End:
            target = maximum_;
            break;
        case Qt::Key_Home:
            target = minimum_;
            break;
        case Qt::Key_Right:
        case Qt::Key_Down:
            target = position_ + 1;
            break;
        case Qt::Key_Left:
        case Qt::Key_Up:
            target = position_ - 1;
            break;
        default:
            QWidget::keyPressEvent(event);
            return;
    }
    // Targets may lie outside the range, and SetPos cuts them back: PageDown from 95 with a page
    // of 10 asks for 105 and gets 100 when that is the maximum. The notification goes out even if
    // the position stayed the same.
    SetPos(target);
    Notify();
}

// One notch away from the user lowers the position, any turn towards the user raises it, and
// smaller turns away (fine-grained wheels) change nothing; the parent hears of each turn.
void CBitmapSlider::wheelEvent(QWheelEvent* event) {
    if (!inputEnabled_ || !active_) {
        // An ignored wheel event goes on to the parent, so a surrounding area can still scroll.
        event->ignore();
        return;
    }
    const int delta = event->angleDelta().y();
    // However large the turn, the position moves by one: a delta of 240 lowers it once, and 60
    // leaves it alone but still notifies.
    if (delta >= kWheelNotch) {
        SetPos(position_ - 1);
    } else if (delta < 0) {
        SetPos(position_ + 1);
    }
    Notify();
}

void CBitmapSlider::leaveEvent(QEvent* event) {
    active_ = false;
    update();
    QWidget::leaveEvent(event);
}

}  // namespace rx::controls
