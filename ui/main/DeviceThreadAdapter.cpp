#include "ui/main/DeviceThreadAdapter.h"

#include <QThread>

#include "platform/qt/WindowMessage.h"

namespace rx::ui {

DeviceThreadAdapter::DeviceThreadAdapter(QObject& window, std::function<bool()> controlsExist)
    : window_(window), controlsExist_(std::move(controlsExist)) {}

void DeviceThreadAdapter::Request(std::uint64_t request, std::int64_t value) {
    if (closed_) {
        return;
    }
    const platform::WindowMessage message{kPortMessage, request, value};
    // On the window's thread the caller relies on the effect at once (the profile buttons set the
    // window's current profile before the lighting is loaded for it).
    if (QThread::currentThread() == window_.thread() && controlsExist_()) {
        platform::SendWindowMessage(&window_, message);
    } else {
        // Refused only once the window closes its messages: nothing is left to tell.
        static_cast<void>(platform::PostWindowMessage(&window_, message));
    }
}

void DeviceThreadAdapter::SendMessage(std::uint32_t message, std::uint32_t wParam,
                                      std::uint32_t lParam) {
    if (!closed_) {
        platform::SendWindowMessage(&window_, {message, wParam, lParam});
    }
}

void DeviceThreadAdapter::PostMessage(std::uint32_t message, std::uint32_t wParam,
                                      std::uint32_t lParam) {
    if (!closed_) {
        static_cast<void>(platform::PostWindowMessage(&window_, {message, wParam, lParam}));
    }
}

void DeviceThreadAdapter::StartTimer(int id, int periodMs) {
    Request(kPortStartTimer, (static_cast<std::int64_t>(id) << 32) | (periodMs & 0x7FFFFFFF));
}

void DeviceThreadAdapter::Hide() {
    Request(kPortHide, 0);
}

void DeviceThreadAdapter::SetTrayIcon(int icon) {
    Request(kPortTrayIcon, icon);
}

void DeviceThreadAdapter::ShowProfileButtons(int profile) {
    Request(kPortProfileButtons, profile);
}

void DeviceThreadAdapter::ShowGBank(int bank) {
    Request(kPortGBank, bank);
}

void DeviceThreadAdapter::DefaultMatrixUnreadable() {
    Request(kPortDefaultMatrixPrompt, 0);
}

}  // namespace rx::ui
