#include "platform/qt/KeyCaptureFilter.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <map>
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

// How many listeners share each window's keyboard grab.
std::map<const QWidget*, int>& GrabShares() {
    static std::map<const QWidget*, int> shares;
    return shares;
}

}  // namespace

bool KeyboardGrabbedBy(const QWidget& window) {
    return GrabShares().contains(&window);
}

KeyCaptureFilter::KeyCaptureFilter(QObject* parent) : QObject(parent) {}

KeyCaptureFilter::~KeyCaptureFilter() {
    Stop();
}

void KeyCaptureFilter::Start(KeyMessageHandler handler, QWidget* grabber, KeyMessagePasses passes) {
    Stop();
    if (!handler || qApp == nullptr) {
        return;
    }
    handler_ = std::move(handler);
    passes_ = std::move(passes);
    qApp->installEventFilter(this);
    // A window that is not on screen cannot take the grab: X refuses it.
    if (grabber != nullptr && grabber->isVisible()) {
        grabber_ = grabber;
        grabKey_ = grabber;
        if (GrabShares()[grabKey_]++ == 0 && OnX11()) {
            grabber->grabKeyboard();
        }
    }
}

void KeyCaptureFilter::Stop() {
    if (!handler_) {
        return;
    }
    handler_ = nullptr;
    passes_ = nullptr;
    if (qApp != nullptr) {
        qApp->removeEventFilter(this);
    }
    if (grabKey_ != nullptr) {
        const auto share = GrabShares().find(grabKey_);
        if (share != GrabShares().end() && --share->second == 0) {
            GrabShares().erase(share);
            if (grabber_ && OnX11()) {
                grabber_->releaseKeyboard();
            }
        }
    }
    grabKey_ = nullptr;
    grabber_ = nullptr;
}

bool KeyCaptureFilter::eventFilter(QObject* watched, QEvent* event) {
    if (!handler_) {
        return QObject::eventFilter(watched, event);
    }
    const QEvent::Type type = event->type();
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress &&
        type != QEvent::KeyRelease) {
        return QObject::eventFilter(watched, event);
    }
    const auto& key = static_cast<const QKeyEvent&>(*event);
    const std::optional<KeyMessage> message = KeyMessageOfEvent(key);
    if (!message || (passes_ && passes_(message->virtualKey, message->lParam))) {
        return QObject::eventFilter(watched, event);
    }
    if (type == QEvent::ShortcutOverride) {
        // Accepted, the key goes on as a key press instead of firing a shortcut.
        event->accept();
        return true;
    }
    // X11 reports a held key as release and press pairs; the system of the key messages sends
    // only repeated presses.
    if (!(key.isAutoRepeat() && type == QEvent::KeyRelease)) {
        // Copied: the handler may stop the capture and so release itself.
        const KeyMessageHandler handler = handler_;
        handler(message->virtualKey, message->lParam);
    }
    return true;
}

}  // namespace rx::platform
