// The local socket between a second copy of the program and the running one: messages arrive
// intact and synchronously, a request that arrives in pieces holds up nobody, only this user's
// processes are heard, and a window that asks a question (a nested event loop) while handling a
// message outlives the sender's giving up.
#include "platform/qt/RunningCopyChannel.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <climits>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

namespace rx::platform {
namespace {

constexpr int kSendTimeoutMs = 10000;

bool operator==(const WindowMessage& a, const WindowMessage& b) {
    return a.message == b.message && a.wParam == b.wParam && a.lParam == b.lParam;
}

void PumpUntil(const std::function<bool()>& done) {
    const QDeadlineTimer deadline(kSendTimeoutMs);
    while (!done() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
}

// Records what it is sent and answers with `answer`.
class RecordingWindow : public QObject {
  public:
    std::vector<WindowMessage> received;
    std::atomic<int> handled{0};
    std::int64_t answer = 0;

  protected:
    bool event(QEvent* event) override {
        WindowMessageEvent* message = WindowMessageEvent::From(event);
        if (message == nullptr) {
            return QObject::event(event);
        }
        received.push_back(message->Message());
        message->SetResult(answer);
        ++handled;
        return true;
    }
};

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

// A second copy, here a thread: sends and notes how many messages the window had handled by the
// time the send returned.
struct Sender {
    int found = -1;
    std::int64_t result = 99;
    int handledAtReturn = -1;
    std::atomic<bool> done{false};
    std::thread thread;

    Sender(const QString& path, const WindowMessage& message, const RecordingWindow* window,
           std::function<void()> before = {}) {
        thread = std::thread([=, this] {
            if (before) {
                before();
            }
            found = RunningCopyChannel::SendToRunningCopy(path, message, kSendTimeoutMs, &result);
            handledAtReturn = window ? window->handled.load() : -1;
            done = true;
        });
    }
    void Finish() {
        PumpUntil([this] { return done.load(); });
        thread.join();
    }
};

class RunningCopyChannelTest : public ::testing::Test {
  protected:
    int argc_ = 0;
    QCoreApplication app_{argc_, nullptr};
    QTemporaryDir folder_;
    const QString path_ = folder_.filePath("channel");
};

TEST_F(RunningCopyChannelTest, DeliversEachMessageIntactBeforeTheSenderReturns) {
    struct Case {
        WindowMessage message;
        std::int64_t answer;
    };
    const Case cases[] = {
        {{0, 0, 0}, 0},
        {{1, 2, 3}, 7},
        {{0xFFFFFFFFu, UINT64_MAX, INT64_MIN}, -1},
        {{0x8001, 0x0102030405060708u, INT64_MAX}, INT64_MIN},
    };
    RecordingWindow window;
    RunningCopyChannel channel(&window);
    ASSERT_EQ(channel.Listen(path_), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.message);
        window.answer = c.answer;
        const int before = window.handled;
        Sender sender(path_, c.message, &window);
        sender.Finish();
        EXPECT_EQ(sender.found, 1);
        EXPECT_EQ(sender.result, c.answer);
        EXPECT_EQ(sender.handledAtReturn, before + 1);
        ASSERT_EQ(window.received.size(), static_cast<std::size_t>(before + 1));
        EXPECT_TRUE(window.received.back() == c.message);
    }
}

// A socket file whose server has ended, as a copy that crashed leaves it.
void LeaveDeadSocket(const QString& path) {
    const int s = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = path.toLocal8Bit();
    std::memcpy(address.sun_path, name.constData(), name.size());
    ASSERT_EQ(bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    close(s);
}

TEST_F(RunningCopyChannelTest, FindsNoRunningCopyWhereNoneListens) {
    const QString nothing = folder_.filePath("nothing");
    const QString dead = folder_.filePath("dead");
    LeaveDeadSocket(dead);
    const QString plain = folder_.filePath("plain");
    QFile file(plain);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    for (const QString& path : {nothing, dead, plain}) {
        std::int64_t result = 99;
        EXPECT_EQ(RunningCopyChannel::SendToRunningCopy(path, {1, 2, 3}, 100, &result), 0)
            << path.toStdString();
        EXPECT_EQ(result, 99);
    }
}

TEST_F(RunningCopyChannelTest, OneLiveListenerPerPathAndADeadOneIsReplaced) {
    LeaveDeadSocket(path_);
    RecordingWindow first;
    RecordingWindow second;
    RunningCopyChannel firstChannel(&first);
    RunningCopyChannel secondChannel(&second);
    ASSERT_EQ(firstChannel.Listen(path_), 1);
    EXPECT_EQ(secondChannel.Listen(path_), 0);
    Sender toFirst(path_, {1, 0, 0}, nullptr);
    toFirst.Finish();
    EXPECT_EQ(first.handled, 1);

    firstChannel.Close();
    ASSERT_EQ(secondChannel.Listen(path_), 1);
    Sender toSecond(path_, {2, 0, 0}, nullptr);
    toSecond.Finish();
    EXPECT_EQ(first.handled, 1);
    EXPECT_EQ(second.handled, 1);
}

TEST_F(RunningCopyChannelTest, ARequestArrivingInPiecesHoldsUpNobody) {
    RecordingWindow window;
    RunningCopyChannel channel(&window);
    ASSERT_EQ(channel.Listen(path_), 1);
    const int slow = ConnectLocal(path_.toStdString());
    ASSERT_GE(slow, 0);
    std::string slowRequest(RunningCopyChannel::kRequestSize, '\0');
    slowRequest[RunningCopyChannel::kMessageOffset] = 5;
    slowRequest[RunningCopyChannel::kLParamOffset] = 6;
    ASSERT_EQ(WriteLocal(slow, slowRequest.substr(0, 10)), 1);

    Sender quick(path_, {4, 0, 0}, &window);
    quick.Finish();
    EXPECT_EQ(quick.handledAtReturn, 1);

    ASSERT_EQ(WriteLocal(slow, slowRequest.substr(10)), 1);
    PumpUntil([&] { return window.handled == 2; });
    std::string answer;
    EXPECT_EQ(ReadLocalBytes(slow, kSendTimeoutMs, RunningCopyChannel::kAnswerSize, answer), 1);
    close(slow);
    ASSERT_EQ(window.received.size(), 2u);
    EXPECT_TRUE(window.received[0] == (WindowMessage{4, 0, 0}));
    EXPECT_TRUE(window.received[1] == (WindowMessage{5, 0, 6}));
}

TEST_F(RunningCopyChannelTest, RefusesAProcessOfAnotherUser) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root to connect as another user";
    }
    constexpr uid_t kOtherUser = 65534;
    RecordingWindow window;
    RunningCopyChannel channel(&window);
    ASSERT_EQ(channel.Listen(path_), 1);
    // As if the folder and socket were open to everybody: only the peer check is left.
    ASSERT_EQ(chmod(folder_.path().toLocal8Bit().constData(), 0755), 0);
    ASSERT_EQ(chmod(path_.toLocal8Bit().constData(), 0666), 0);
    std::atomic<bool> switched = false;
    // The raw call changes the sending thread's user only, not the process's.
    Sender other(path_, {1, 2, 3}, &window,
                 [&] { switched = syscall(SYS_setresuid, -1, kOtherUser, -1) == 0; });
    other.Finish();
    if (!switched) {
        GTEST_SKIP() << "cannot take another user's id here";
    }
    EXPECT_EQ(other.found, 1);  // it reached a listener, which closed on it
    EXPECT_EQ(other.result, 99);
    EXPECT_EQ(window.handled, 0);
}

TEST_F(RunningCopyChannelTest, AnswerAfterTheSenderGaveUpIsDropped) {
    QuestionWindow window;
    RunningCopyChannel channel(&window);
    ASSERT_EQ(channel.Listen(path_), 1);

    std::int64_t result = 0;
    int found = 0;
    std::thread sender([&] {
        found = RunningCopyChannel::SendToRunningCopy(path_, WindowMessage{1, 2, 3}, 100, &result);
        window.senderGone = true;
    });
    PumpUntil([&] { return window.handled != 0; });
    sender.join();
    EXPECT_EQ(window.handled, 1);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(result, 0);  // no answer within its wait
}

}  // namespace
}  // namespace rx::platform
