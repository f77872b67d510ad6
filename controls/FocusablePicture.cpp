/*
 * Adds keyboard focus, a focus frame and press handling to a label, leaving the resulting command
 * to its owner.
 */
#include "controls/FocusablePicture.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "controls/KeyboardFocusFrame.h"

namespace rx::controls {

FocusablePicture::FocusablePicture(QWidget* parent)
    : QLabel(parent), focusFrame_(new KeyboardFocusFrame(*this)) {
    setFocusPolicy(Qt::StrongFocus);
}

bool FocusablePicture::IsPress(const QKeyEvent& event) {
    const int key = event.key();
    return (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) &&
           !event.isAutoRepeat();
}

void FocusablePicture::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        // An accepted press stops here instead of passing to the parent, and the matching release
        // then comes to this widget.
        event->accept();
        return;
    }
    QLabel::mousePressEvent(event);
}

void FocusablePicture::paintEvent(QPaintEvent* event) {
    // The picture goes first, so the frame lies on top of it.
    QLabel::paintEvent(event);
    if (focusFrame_->Shown()) {
        QPainter painter(this);
        KeyboardFocusFrame::Draw(painter, rect());
    }
}

}  // namespace rx::controls
