// While the key capture or the macro recorder listens, every key event of the application goes
// to them as a key message and to nobody else: no widget, no shortcut. On X11 the keyboard is
// grabbed as well, so that the desktop does not take keys such as Super away.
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

    explicit KeyCaptureFilter(QObject* parent = nullptr);
    ~KeyCaptureFilter() override;

    // Starts listening; `grabber` (may be null) is the capturing window, which holds the
    // keyboard grab on X11. Starting again replaces the handler.
    void Start(KeyMessageHandler handler, QWidget* grabber);
    void Stop();
    bool IsCapturing() const { return static_cast<bool>(handler_); }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    KeyMessageHandler handler_;
    QPointer<QWidget> grabber_;
};

}  // namespace rx::platform
