#include "platform/qt/KeyCaptureFilter.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <optional>

#include "platform/KeyTranslator.h"

namespace rx::platform {

namespace {

std::optional<KeyMessage> KeyMessageOfEvent(const QKeyEvent& event) {
    const bool release = event.type() == QEvent::KeyRelease;
#ifdef Q_OS_WIN
    // The native codes are the system's own: wParam, and bits 16..24 of lParam.
    const SystemKey key{static_cast<std::uint16_t>(event.nativeScanCode() & 0x1FF),
                        static_cast<std::uint8_t>(event.nativeVirtualKey())};
    return MakeKeyMessage(key, release, event.isAutoRepeat());
#else
    const KeyModifiers modifiers{event.modifiers().testFlag(Qt::ControlModifier),
                                 event.modifiers().testFlag(Qt::AltModifier)};
    return KeyMessageOfNativeScanCode(event.nativeScanCode(), release, event.isAutoRepeat(),
                                      modifiers);
#endif
}

bool OnX11() {
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

}  // namespace

KeyCaptureFilter::KeyCaptureFilter(QObject* parent) : QObject(parent) {}

KeyCaptureFilter::~KeyCaptureFilter() {
    Stop();
}

void KeyCaptureFilter::Start(KeyMessageHandler handler, QWidget* grabber) {
    Stop();
    if (!handler || qApp == nullptr) {
        return;
    }
    handler_ = std::move(handler);
    qApp->installEventFilter(this);
    if (grabber != nullptr && OnX11()) {
        grabber_ = grabber;
        grabber_->grabKeyboard();
    }
}

void KeyCaptureFilter::Stop() {
    if (!handler_) {
        return;
    }
    handler_ = nullptr;
    if (qApp != nullptr) {
        qApp->removeEventFilter(this);
    }
    if (grabber_) {
        grabber_->releaseKeyboard();
    }
    grabber_ = nullptr;
}

bool KeyCaptureFilter::eventFilter(QObject* watched, QEvent* event) {
    if (!handler_) {
        return QObject::eventFilter(watched, event);
    }
    switch (event->type()) {
        case QEvent::ShortcutOverride:
            // Accepted, the key goes on as a key press instead of firing a shortcut.
            event->accept();
            return true;
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            const auto& key = static_cast<const QKeyEvent&>(*event);
            // X11 reports a held key as release and press pairs; the system of the key
            // messages sends only repeated presses.
            const bool repeatedRelease = key.isAutoRepeat() && key.type() == QEvent::KeyRelease;
            if (!repeatedRelease) {
                if (const std::optional<KeyMessage> message = KeyMessageOfEvent(key)) {
                    // Copied: the handler may stop the capture and so release itself.
                    const KeyMessageHandler handler = handler_;
                    handler(message->virtualKey, message->lParam);
                }
            }
            return true;
        }
        default:
            return QObject::eventFilter(watched, event);
    }
}

}  // namespace rx::platform
