// The lighting panel's slider: it draws no track or thumb, only one whole picture that its owner
// chooses for the current position, and turns mouse, keyboard and wheel input into positions.
// Tab reaches it; focused from the keyboard it shows the focus frame.
//
// Notification: the signal positionNotified(controlId, position) stands for the message
// kSliderNotifyMessage (wParam = control ID, lParam = position) posted to the parent; owners that
// need it posted connect with Qt::QueuedConnection.
#pragma once

#include <QPixmap>
#include <QWidget>

namespace rx::controls {

class KeyboardFocusFrame;

inline constexpr unsigned kSliderNotifyMessage = 0x28D1;

class CBitmapSlider : public QWidget {
    Q_OBJECT
  public:
    explicit CBitmapSlider(QWidget* parent = nullptr);

    // Sizes the slider to the picture; the picture itself comes with SetPicture.
    void Setup(const QPixmap& picture);
    void SetRange(int minimum, int maximum);
    // Returns the previous page size.
    int SetPageSize(int pageSize);
    // Limits n to the maximum, then to the minimum; does not notify.
    void SetPos(int position);
    virtual void SetPicture(const QPixmap& picture);
    void SetVertical(bool vertical) { vertical_ = vertical; }
    void SetInputEnabled(bool enabled) { inputEnabled_ = enabled; }

    int Pos() const { return position_; }
    int Minimum() const { return minimum_; }
    int Maximum() const { return maximum_; }
    int PageSize() const { return pageSize_; }
    bool IsActive() const { return active_; }

    int PixelOfPosition(int position) const;
    int PositionOfPixel(int x, int y) const;

  signals:
    void positionNotified(int controlId, int position);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    void Notify();
    // Moves to the position under (x, y) unless the pointer is at the current position's pixel.
    void FollowPointer(QPoint point);
    int Limited(int position) const;

    int minimum_ = 0;
    int maximum_ = 100;
    int position_ = 0;
    int pageSize_ = 10;
    QPixmap picture_;
    bool vertical_ = false;
    bool dragging_ = false;
    bool inputEnabled_ = true;
    bool active_ = false;
    KeyboardFocusFrame* focusFrame_;
};

}  // namespace rx::controls
