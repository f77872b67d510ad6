// Keyboard use of the skinned controls. The frame a control draws while it has the focus that the
// keyboard gave it: a control focused by a click shows none, the pointer already says where the
// user is. Each control keeps one, made as its child, and draws the frame in its paint event.
#pragma once

#include <QObject>
#include <QRect>

class QAbstractButton;
class QKeyEvent;
class QPainter;
class QWidget;

namespace rx::controls {

class KeyboardFocusFrame : public QObject {
    Q_OBJECT
  public:
    // A child of `control`, watching its focus and presses.
    explicit KeyboardFocusFrame(QWidget& control);

    // Whether the control has the focus and the keyboard (Tab, Backtab, a shortcut) gave it.
    bool Shown() const;
    // A two-tone frame (light outside, dark inside), two pixels wide, along the inside of
    // `area`: it shows on dark faces and on lit ones alike.
    static void Draw(QPainter& painter, const QRect& area);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget& control_;
    bool byKeyboard_ = false;
};

// Enter clicks a focused, enabled button once (Space presses it through the toolkit already).
// True when the event was Enter and is taken.
bool ClickOnEnter(QAbstractButton& button, QKeyEvent& event);

}  // namespace rx::controls
