/*
 * Watches a control's events to remember whether keyboard or mouse last gave it the focus, and
 * draws the frame that shows it. As an event filter it runs before the control's own handlers, so
 * the flag is current when they run. The control asks Shown() while painting and then calls Draw.
 * ClickOnEnter is separate, called from a button's key handler.
 */
#include "controls/KeyboardFocusFrame.h"

#include <QAbstractButton>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QWidget>

namespace rx::controls {

KeyboardFocusFrame::KeyboardFocusFrame(QWidget& control) : QObject(&control), control_(control) {
    control.installEventFilter(this);
}

bool KeyboardFocusFrame::Shown() const {
    // byKeyboard_ outlives a loss of focus, so the focus itself has to be checked too.
    return byKeyboard_ && control_.hasFocus();
}

void KeyboardFocusFrame::Draw(QPainter& painter, const QRect& area) {
    painter.save();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::white, 1));
    // A one-pixel outline reaches one pixel past the rectangle's width and height, hence the -1.
    painter.drawRect(area.adjusted(0, 0, -1, -1));
    painter.setPen(QPen(Qt::black, 1));
    painter.drawRect(area.adjusted(1, 1, -2, -2));
    painter.restore();
}

bool KeyboardFocusFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &control_) {
        return false;
    }
    switch (event->type()) {
        case QEvent::FocusIn:
            switch (static_cast<QFocusEvent*>(event)->reason()) {
                case Qt::TabFocusReason:
                case Qt::BacktabFocusReason:
                case Qt::ShortcutFocusReason:
                    byKeyboard_ = true;
                    break;
                case Qt::MouseFocusReason:
                    byKeyboard_ = false;
                    break;
                default:
                    // The window coming back to the front, a pop-up closing: the focus returns
                    // the way it last came.
                    break;
            }
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            // Pressing a control that already has the focus brings no FocusIn, so the frame is
            // dropped and repainted here.
            if (byKeyboard_) {
                byKeyboard_ = false;
                control_.update();
            }
            break;
        default:
            break;
    }
    return false;
}

bool ClickOnEnter(QAbstractButton& button, QKeyEvent& event) {
    if ((event.key() != Qt::Key_Return && event.key() != Qt::Key_Enter) || !button.isEnabled()) {
        return false;
    }
    // Repeats from a held Enter are taken without another click.
    if (!event.isAutoRepeat()) {
        button.click();
    }
    event.accept();
    return true;
}

}  // namespace rx::controls
