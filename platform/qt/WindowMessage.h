// The program's private window messages: {message, wParam, lParam} delivered to a window object
// on its own thread, either posted (queued, the caller goes on) or sent (the caller waits until
// the window has handled it, also across threads). A window that closes its messages answers
// every send at once, so no thread stays blocked on a window that is going away.
#pragma once

#include <QEvent>
#include <QObject>
#include <cstdint>
#include <memory>

namespace rx::platform {

struct WindowMessage {
    std::uint32_t message = 0;
    std::uint64_t wParam = 0;
    std::int64_t lParam = 0;
};

// The event a window receives in QObject::event(); the window handles it and sets the result.
class WindowMessageEvent : public QEvent {
  public:
    struct Completion;

    static QEvent::Type EventType();
    // The message event behind `event`, or null when `event` is something else.
    static WindowMessageEvent* From(QEvent* event);

    WindowMessageEvent(const WindowMessage& message, std::shared_ptr<Completion> completion);
    // Releases a waiting sender, also when the event is discarded unhandled.
    ~WindowMessageEvent() override;

    const WindowMessage& Message() const { return message_; }
    void SetResult(std::int64_t result) { result_ = result; }
    std::int64_t Result() const { return result_; }

  private:
    WindowMessage message_;
    std::int64_t result_ = 0;
    std::shared_ptr<Completion> completion_;
};

// Queues `message` for `window`. 1 when queued, 0 when there is no window or its messages are
// closed.
[[nodiscard]] int PostWindowMessage(QObject* window, const WindowMessage& message);
// Delivers `message` to `window` and returns the window's result: at once on the window's own
// thread, otherwise by blocking until the window's thread has handled it. 0 when there is no
// window, its messages are closed or the message was discarded unhandled.
std::int64_t SendWindowMessage(QObject* window, const WindowMessage& message);
// From now on until it is destroyed, `window` takes no messages: queued ones are dropped (their
// senders, also those already waiting, get 0 at once), new sends answer 0 and posts are refused.
// Call on the window's thread, when it closes or at the start of its destructor.
void CloseWindowMessages(QObject* window);

}  // namespace rx::platform
