#include "platform/qt/WindowMessage.h"

#include <QCoreApplication>
#include <QThread>
#include <condition_variable>
#include <mutex>

namespace rx::platform {

struct WindowMessageEvent::Completion {
    std::mutex lock;
    std::condition_variable done;
    bool finished = false;
    std::int64_t result = 0;
};

QEvent::Type WindowMessageEvent::EventType() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

WindowMessageEvent* WindowMessageEvent::From(QEvent* event) {
    return event && event->type() == EventType() ? static_cast<WindowMessageEvent*>(event)
                                                 : nullptr;
}

WindowMessageEvent::WindowMessageEvent(const WindowMessage& message,
                                       std::shared_ptr<Completion> completion)
    : QEvent(EventType()), message_(message), completion_(std::move(completion)) {}

WindowMessageEvent::~WindowMessageEvent() {
    if (!completion_) {
        return;
    }
    {
        std::lock_guard guard(completion_->lock);
        completion_->result = result_;
        completion_->finished = true;
    }
    completion_->done.notify_all();
}

int PostWindowMessage(QObject* window, const WindowMessage& message) {
    if (!window) {
        return 0;
    }
    QCoreApplication::postEvent(window, new WindowMessageEvent(message, nullptr));
    return 1;
}

std::int64_t SendWindowMessage(QObject* window, const WindowMessage& message) {
    if (!window) {
        return 0;
    }
    if (window->thread() == QThread::currentThread()) {
        WindowMessageEvent event(message, nullptr);
        QCoreApplication::sendEvent(window, &event);
        return event.Result();
    }
    auto completion = std::make_shared<WindowMessageEvent::Completion>();
    QCoreApplication::postEvent(window, new WindowMessageEvent(message, completion));
    std::unique_lock guard(completion->lock);
    completion->done.wait(guard, [&] { return completion->finished; });
    return completion->result;
}

}  // namespace rx::platform
