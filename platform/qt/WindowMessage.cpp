#include "platform/qt/WindowMessage.h"

#include <QCoreApplication>
#include <QThread>
#include <condition_variable>
#include <mutex>
#include <set>

namespace rx::platform {

namespace {

// Qt hands a posted event to the receiving thread under its own locks, which ThreadSanitizer does
// not see (Qt is not instrumented); the hand-over is told to it here.
#if defined(__SANITIZE_THREAD__)
extern "C" void __tsan_acquire(void* address);
extern "C" void __tsan_release(void* address);
void HandOver(QEvent* event) {
    __tsan_release(event);
}
void TakeOver(QEvent* event) {
    __tsan_acquire(event);
}
#else
void HandOver(QEvent*) {}
void TakeOver(QEvent*) {}
#endif

// Windows whose messages are closed. Queuing a message and closing a window both happen under the
// lock, so no message is queued after the close has dropped the queue.
std::mutex& ClosedLock() {
    static std::mutex lock;
    return lock;
}
std::set<const QObject*>& ClosedWindows() {
    static std::set<const QObject*> windows;
    return windows;
}

// Queues `event` for `window` unless the window's messages are closed; 1 when queued.
[[nodiscard]] int Queue(QObject* window, WindowMessageEvent* event) {
    std::lock_guard guard(ClosedLock());
    if (ClosedWindows().count(window) != 0) {
        delete event;
        return 0;
    }
    HandOver(event);
    QCoreApplication::postEvent(window, event);
    return 1;
}

bool Closed(const QObject* window) {
    std::lock_guard guard(ClosedLock());
    return ClosedWindows().count(window) != 0;
}

}  // namespace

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
    if (!event || event->type() != EventType()) {
        return nullptr;
    }
    TakeOver(event);
    return static_cast<WindowMessageEvent*>(event);
}

WindowMessageEvent::WindowMessageEvent(const WindowMessage& message,
                                       std::shared_ptr<Completion> completion)
    : QEvent(EventType()), message_(message), completion_(std::move(completion)) {}

WindowMessageEvent::~WindowMessageEvent() {
    TakeOver(this);  // also when dropped unhandled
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
    return Queue(window, new WindowMessageEvent(message, nullptr));
}

std::int64_t SendWindowMessage(QObject* window, const WindowMessage& message) {
    if (!window) {
        return 0;
    }
    if (window->thread() == QThread::currentThread()) {
        if (Closed(window)) {
            return 0;
        }
        WindowMessageEvent event(message, nullptr);
        QCoreApplication::sendEvent(window, &event);
        return event.Result();
    }
    auto completion = std::make_shared<WindowMessageEvent::Completion>();
    if (Queue(window, new WindowMessageEvent(message, completion)) != 1) {
        return 0;
    }
    std::unique_lock guard(completion->lock);
    completion->done.wait(guard, [&] { return completion->finished; });
    return completion->result;
}

void CloseWindowMessages(QObject* window) {
    {
        std::lock_guard guard(ClosedLock());
        if (!ClosedWindows().insert(window).second) {
            return;
        }
        // Deleting a dropped message releases its sender with 0.
        QCoreApplication::removePostedEvents(window, WindowMessageEvent::EventType());
    }
    // The address may be reused by a later object, which must take messages again.
    QObject::connect(window, &QObject::destroyed, [window] {
        std::lock_guard guard(ClosedLock());
        ClosedWindows().erase(window);
    });
}

}  // namespace rx::platform
