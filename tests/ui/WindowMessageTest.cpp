// Window messages to a window that closes them: senders, also one already waiting, are answered
// 0 at once and the window handles nothing more.
#include "platform/qt/WindowMessage.h"

#include <gtest/gtest.h>

#include <QObject>
#include <atomic>
#include <thread>
#include <vector>

#include "tests/support/MainWindowSession.h"

using namespace rx;

namespace {

constexpr std::uint32_t kFirst = 0x7001;
constexpr std::uint32_t kSecond = 0x7002;

class Receiver : public QObject {
  public:
    std::vector<std::uint32_t> handled;

  protected:
    bool event(QEvent* event) override {
        if (auto* message = platform::WindowMessageEvent::From(event)) {
            handled.push_back(message->Message().message);
            message->SetResult(1);
            return true;
        }
        return QObject::event(event);
    }
};

}  // namespace

TEST(WindowMessage, ClosedWindowAnswersEverySenderAtOnceAndHandlesNothingMore) {
    test::Application();
    Receiver window;
    std::atomic<bool> secondSending{false};
    std::int64_t first = -1;
    std::int64_t second = -1;
    std::thread sender([&] {
        first = platform::SendWindowMessage(&window, {kFirst, 0, 0});
        secondSending = true;
        second = platform::SendWindowMessage(&window, {kSecond, 0, 0});
    });
    // Only messages queued before each round are handled, so the second stays queued.
    while (window.handled.empty()) {
        QCoreApplication::sendPostedEvents(&window, platform::WindowMessageEvent::EventType());
        std::this_thread::yield();
    }
    while (!secondSending) {
        std::this_thread::yield();
    }
    // The second send is about to wait, or waits already, for a window that handles no events
    // now; closing answers it.
    platform::CloseWindowMessages(&window);
    sender.join();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);

    EXPECT_EQ(platform::PostWindowMessage(&window, {kSecond, 0, 0}), 0);
    EXPECT_EQ(platform::SendWindowMessage(&window, {kSecond, 0, 0}), 0);
    std::int64_t late = -1;
    std::thread lateSender([&] { late = platform::SendWindowMessage(&window, {kSecond, 0, 0}); });
    lateSender.join();
    EXPECT_EQ(late, 0);
    QCoreApplication::sendPostedEvents(&window);
    EXPECT_EQ(window.handled, std::vector<std::uint32_t>{kFirst});
}
