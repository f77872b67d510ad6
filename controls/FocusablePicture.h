// A picture that works as a button: Tab reaches it and it shows the focus frame while the
// keyboard focused it. Its owner turns clicks and Space or Enter into commands.
#pragma once

#include <QLabel>

namespace rx::controls {

class KeyboardFocusFrame;

class FocusablePicture : public QLabel {
  public:
    explicit FocusablePicture(QWidget* parent = nullptr);

    // Whether `event` presses a focused picture: Space or Enter, not repeated.
    static bool IsPress(const QKeyEvent& event);

  protected:
    void paintEvent(QPaintEvent* event) override;
    // Takes the press its owner's click needs, so it does not start moving the window.
    void mousePressEvent(QMouseEvent* event) override;

  private:
    KeyboardFocusFrame* focusFrame_;
};

}  // namespace rx::controls
