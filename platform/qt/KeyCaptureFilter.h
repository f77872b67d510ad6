// While the key capture or the macro recorder listens, the key events of the application go to
// them as key messages and to nobody else: no widget, no shortcut. Keys the listener lets pass
// (and keys no table knows) reach the widgets as if nobody listened. On X11 the listening window
// holds the keyboard grab as well, so that the desktop does not take keys such as Super away.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>

namespace rx::platform {

class KeyCaptureFilter : public QObject {
    Q_OBJECT

  public:
    using KeyMessageHandler = std::function<void(std::uint32_t virtualKey, std::uint32_t lParam)>;
    // True for a key message that goes on to the widgets instead of the handler.
    using KeyMessagePasses = std::function<bool(std::uint32_t virtualKey, std::uint32_t lParam)>;

    explicit KeyCaptureFilter(QObject* parent = nullptr);
    ~KeyCaptureFilter() override;

    // Starts listening; `grabber` (may be null) is the listening window, which holds the keyboard
    // grab on X11 while it is shown. One window's grab is shared by all its listeners: it goes
    // back to the desktop when the last of them stops. Starting again replaces the handler.
    void Start(KeyMessageHandler handler, QWidget* grabber, KeyMessagePasses passes = {});
    void Stop();
    bool IsCapturing() const { return static_cast<bool>(handler_); }
    // Whether this listener holds a share of its window's keyboard grab.
    bool HoldsGrab() const { return grabKey_ != nullptr; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    KeyMessageHandler handler_;
    KeyMessagePasses passes_;
    QPointer<QWidget> grabber_;
    // The window whose grab this listener shares, also after the window is gone.
    QWidget* grabKey_ = nullptr;
};

// Whether `window` holds the keyboard grab through one of its listeners.
bool KeyboardGrabbedBy(const QWidget& window);

}  // namespace rx::platform
