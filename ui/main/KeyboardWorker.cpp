#include "ui/main/KeyboardWorker.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <utility>

namespace rx::ui {

namespace {

QEvent::Type CompletionEvent() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

}  // namespace

// Receives the worker's "job finished" event on the user-interface thread.
class CompletionRelay : public QObject {
  public:
    explicit CompletionRelay(KeyboardWorker& worker) : worker_(worker) {}

    bool event(QEvent* event) override {
        if (event->type() != CompletionEvent()) {
            return QObject::event(event);
        }
        worker_.Deliver();
        return true;
    }

  private:
    KeyboardWorker& worker_;
};

KeyboardWorker::KeyboardWorker() : relay_(std::make_unique<CompletionRelay>(*this)) {}

KeyboardWorker::~KeyboardWorker() {
    {
        std::lock_guard guard(lock_);
        stopping_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) {
        thread_.join();
    }
}

int KeyboardWorker::Start(QObject& receiver, std::function<void()> job,
                          std::function<void()> completion) {
    if (busy_) {
        return kKeyboardBusy;
    }
    busy_ = true;
    auto finish = [this, receiver = QPointer<QObject>(&receiver),
                   completion = std::move(completion)]() mutable {
        // Not busy any more before the completion runs, so that it may hand over the next job.
        busy_ = false;
        if (receiver) {
            completion();
        }
    };
    {
        std::lock_guard guard(lock_);
        pending_ = std::move(job);
        pendingFinish_ = std::move(finish);
    }
    changed_.notify_all();
    // Started on first use: a window that never writes never has the thread.
    if (!thread_.joinable()) {
        thread_ = std::thread([this] { Loop(); });
    }
    return 1;
}

void KeyboardWorker::Loop() {
    for (;;) {
        std::function<void()> job;
        std::function<void()> finish;
        {
            std::unique_lock guard(lock_);
            // A job taken before the worker stops still runs: a write is never cut in half.
            changed_.wait(guard, [this] { return stopping_ || pending_; });
            if (!pending_) {
                return;
            }
            job = std::exchange(pending_, nullptr);
            finish = std::exchange(pendingFinish_, nullptr);
        }
        job();
        {
            std::lock_guard guard(lock_);
            delivered_ = std::move(finish);
        }
        // Dropped unrun when the relay, and so the worker, is destroyed first.
        QCoreApplication::postEvent(relay_.get(), new QEvent(CompletionEvent()));
    }
}

void KeyboardWorker::Deliver() {
    std::function<void()> finish;
    {
        std::lock_guard guard(lock_);
        finish = std::exchange(delivered_, nullptr);
    }
    if (finish) {
        finish();
    }
}

void KeyboardWorker::WaitIdle() {
    while (busy_) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents |
                                        QEventLoop::WaitForMoreEvents);
    }
}

}  // namespace rx::ui
