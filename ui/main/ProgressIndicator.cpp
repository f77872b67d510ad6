/*
 * Runs a thread that takes messages from a locked queue and forwards show and hide requests to the
 * window's thread. Start launches the loop and Post feeds it. The hide message is what ends the
 * loop, so each Start needs one posted before Join, a further Start or the destructor can return.
 */
#include "ui/main/ProgressIndicator.h"

#include <QMetaObject>
#include <chrono>

namespace rx::ui {

namespace {

constexpr auto kHideDelay = std::chrono::milliseconds(100);

}  // namespace

ProgressIndicator::ProgressIndicator(QObject& window, std::function<void(bool)> show)
    : window_(window), show_(std::move(show)) {}

ProgressIndicator::~ProgressIndicator() {
    Join();
}

void ProgressIndicator::Start() {
    // Assigning to a std::thread that is still joinable terminates the program, so the previous
    // run is joined first.
    Join();
    thread_ = std::thread([this] { Run(); });
}

void ProgressIndicator::Post(unsigned message) {
    {
        std::lock_guard guard(lock_);
        queue_.push_back(message);
    }
    posted_.notify_one();
}

void ProgressIndicator::Join() {
    if (thread_.joinable()) {
        thread_.join();
    }
}

void ProgressIndicator::Run() {
    for (;;) {
        unsigned message = 0;
        {
            std::unique_lock guard(lock_);
            // The predicate catches a message posted before the wait began and ignores spurious
            // wake-ups.
            posted_.wait(guard, [this] { return !queue_.empty(); });
            message = queue_.front();
            queue_.pop_front();
        }
        if (message == kProgressShowMessage) {
            OnWindowThread(true);
        } else if (message == kProgressHideMessage) {
            // The sleep comes after the lock's scope has closed, so Post is not held up by it.
            std::this_thread::sleep_for(kHideDelay);
            OnWindowThread(false);
            return;
        }
    }
}

void ProgressIndicator::OnWindowThread(bool shown) {
    // Queued with the window as context: dropped if the window is destroyed before it runs.
    QMetaObject::invokeMethod(
        &window_, [show = show_, shown] { show(shown); }, Qt::QueuedConnection);
}

}  // namespace rx::ui
