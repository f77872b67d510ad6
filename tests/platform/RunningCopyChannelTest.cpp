// The running copy's side of the local socket: a window that asks a question (a nested event loop)
// while handling a second copy's message outlives that copy's giving up.
#include "platform/qt/RunningCopyChannel.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <atomic>
#include <thread>

namespace rx::platform {
namespace {

// Handles a message the way a window with an open message box does: it runs a nested loop until
// the sender has given up waiting and its connection is gone.
class QuestionWindow : public QObject {
  public:
    std::atomic<bool> senderGone{false};
    int handled = 0;

  protected:
    bool event(QEvent* event) override {
        WindowMessageEvent* message = WindowMessageEvent::From(event);
        if (message == nullptr) {
            return QObject::event(event);
        }
        const QDeadlineTimer deadline(10000);
        while (!senderGone && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        // Long enough for the closed connection to be seen and its socket deleted.
        const QDeadlineTimer settle(200);
        while (!settle.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        ++handled;
        message->SetResult(7);
        return true;
    }
};

TEST(RunningCopyChannel, AnswerAfterTheSenderGaveUpIsDropped) {
    int argc = 0;
    QCoreApplication app(argc, nullptr);
    QTemporaryDir folder;
    const QString socketPath = folder.filePath("channel");
    QuestionWindow window;
    RunningCopyChannel channel(&window);
    ASSERT_EQ(channel.Listen(socketPath), 1);

    std::int64_t result = 0;
    int found = 0;
    std::thread sender([&] {
        found =
            RunningCopyChannel::SendToRunningCopy(socketPath, WindowMessage{1, 2, 3}, 100, &result);
        window.senderGone = true;
    });
    const QDeadlineTimer deadline(10000);
    while (window.handled == 0 && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    sender.join();
    EXPECT_EQ(window.handled, 1);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(result, 0);  // no answer within its wait
}

}  // namespace
}  // namespace rx::platform
