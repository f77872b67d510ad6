/*
 * Carries reports both ways between the simulated keyboard and the pty nodes of the fake tree.
 * Output from the keyboard is only queued with a due time. The worker thread polls the eventfd and
 * the nodes, hands whole written reports to the keyboard and then sends what is due from the front
 * of the queue. The constructor does the first plug-in before the thread starts and the destructor
 * unplugs after the join, so the tree is never used from two threads here, and the lock covers
 * only the queue and the stop flag.
 */
#include "KeyboardLink.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace virtual_keyboard {

namespace {

// The size of the reports a program writes to each interface; the event interface takes none.
constexpr std::array<std::size_t, kInterfaceCount> kWrittenReportSize{64, 0, 2};
constexpr std::size_t kReadChunk = 4096;
// How long a report waits for the one before it to be read before that one counts as unread by
// anybody and is dropped.
constexpr auto kUnreadLimit = std::chrono::milliseconds(500);
// A program taking its report raises nothing that poll() here would see, so a waiting report is
// looked at again on this timer.
constexpr int kUnreadCheckMs = 2;

// The interfaces are in the order of the library's channels.
int InterfaceOf(korvel::Channel channel) {
    return static_cast<int>(channel);
}

int OpenProgramSide(int deviceSide) {
    char name[64];
    if (deviceSide < 0 || ptsname_r(deviceSide, name, sizeof name) != 0) {
        return -1;
    }
    // Close-on-exec keeps these descriptors out of the command this process later starts.
    return open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
}

}  // namespace

KeyboardLink::KeyboardLink(VirtualKeyboardTree& tree, const std::filesystem::path& stateFile)
    : tree_(tree),
      keyboard_(korvel::SimKeyboard::Instance()),
      wake_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    keyboard_.Attach([this](korvel::SimOutput output,
                            std::chrono::microseconds delay) { Queue(std::move(output), delay); },
                     stateFile);
    ApplyPlugState(keyboard_.Count() > 0);
    // A keyboard that counts as unplugged is a good start too: both sides are then false. Only a
    // plug-in that failed makes them differ.
    if (wake_ >= 0 && tree_.Plugged() == (keyboard_.Count() > 0)) {
        thread_ = std::thread([this] { Run(); });
        started_ = 1;
    }
}

KeyboardLink::~KeyboardLink() {
    keyboard_.Detach();
    {
        std::lock_guard guard(lock_);
        stopping_ = true;
    }
    if (thread_.joinable()) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = write(wake_, &one, sizeof one);
        thread_.join();
    }
    // Only after the join, since the thread uses the tree and the program sides without the lock.
    ApplyPlugState(false);
    if (wake_ >= 0) {
        close(wake_);
    }
}

// Entries keep the order of arrival, not of due time: one queued with no delay behind one due in
// 10 ms goes out after it. The write to the eventfd makes Run() work out its timeout again.
void KeyboardLink::Queue(korvel::SimOutput output, std::chrono::microseconds delay) {
    {
        std::lock_guard guard(lock_);
        queue_.push_back({std::chrono::steady_clock::now() + delay, std::move(output)});
    }
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(wake_, &one, sizeof one);
}

void KeyboardLink::Run() {
    for (;;) {
        int timeoutMs = -1;
        {
            std::lock_guard guard(lock_);
            if (stopping_) {
                return;
            }
            if (waiting_) {
                timeoutMs = kUnreadCheckMs;
            } else if (!queue_.empty()) {
                // Rounded up, so 300 us left waits 1 ms instead of spinning on a timeout of 0. An
                // overdue entry is held at 0, because poll() takes a negative timeout as no limit.
                const auto left = std::chrono::ceil<std::chrono::milliseconds>(
                    queue_.front().due - std::chrono::steady_clock::now());
                timeoutMs =
                    static_cast<int>(std::max<std::chrono::milliseconds::rep>(0, left.count()));
            }
        }
        std::array<pollfd, 1 + kInterfaceCount> waits{};
        waits[0] = {wake_, POLLIN, 0};
        for (int i = 0; i < kInterfaceCount; ++i) {
            // poll() skips a negative descriptor, which leaves out the event interface and, while
            // unplugged, every node.
            waits[1 + i] = {kWrittenReportSize[i] > 0 ? tree_.DeviceSide(i) : -1, POLLIN, 0};
        }
        if (poll(waits.data(), waits.size(), timeoutMs) < 0 && errno != EINTR) {
            return;
        }
        if (waits[0].revents != 0) {
            std::uint64_t count = 0;
            // Reading sets the eventfd's count back to zero; left unread, it would end every later
            // poll() at once.
            [[maybe_unused]] const ssize_t read = ::read(wake_, &count, sizeof count);
        }
        for (int i = 0; i < kInterfaceCount; ++i) {
            if (waits[1 + i].revents & POLLIN) {
                TakeWrites(i);
            }
        }
        SendDue(std::chrono::steady_clock::now());
    }
}

void KeyboardLink::ApplyPlugState(bool plugged) {
    if (plugged == tree_.Plugged()) {
        return;
    }
    for (int i = 0; i < kInterfaceCount; ++i) {
        if (programSides_[i] >= 0) {
            close(programSides_[i]);
            programSides_[i] = -1;
        }
        // Half a report from before the change must not be joined to bytes written after it.
        partial_[i].clear();
    }
    waiting_ = false;
    if (!plugged) {
        tree_.Unplug();
        return;
    }
    if (tree_.Plug()) {
        for (int i = 0; i < kInterfaceCount; ++i) {
            programSides_[i] = OpenProgramSide(tree_.DeviceSide(i));
        }
    }
}

void KeyboardLink::TakeWrites(int interface) {
    std::vector<std::uint8_t>& bytes = partial_[interface];
    std::uint8_t chunk[kReadChunk];
    const ssize_t n = ::read(tree_.DeviceSide(interface), chunk, sizeof chunk);
    if (n <= 0) {
        return;
    }
    bytes.insert(bytes.end(), chunk, chunk + n);
    const std::size_t size = kWrittenReportSize[interface];
    std::size_t taken = 0;
    // With 100 bytes of control data, one 64-byte report is handed over and 36 bytes stay for the
    // next read to complete.
    for (; bytes.size() - taken >= size; taken += size) {
        const std::uint8_t* report = bytes.data() + taken;
        if (interface == InterfaceOf(korvel::Channel::Control)) {
            keyboard_.ReceiveCommandReport(report, size);
        } else {
            keyboard_.ReceiveIndicatorReport(report, size);
        }
    }
    bytes.erase(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(taken));
}

bool KeyboardLink::NodeHoldsUnread(int interface) const {
    int unread = 0;
    return programSides_[interface] >= 0 &&
           ioctl(programSides_[interface], FIONREAD, &unread) == 0 && unread > 0;
}

void KeyboardLink::SendDue(std::chrono::steady_clock::time_point now) {
    for (;;) {
        korvel::SimOutput* output = nullptr;
        {
            std::lock_guard guard(lock_);
            if (queue_.empty() || queue_.front().due > now) {
                return;
            }
            // The pointer outlives the lock because push_back on a deque leaves references to its
            // elements valid.
            output = &queue_.front().output;  // only this thread takes from the front
        }
        if (output->countChange) {
            ApplyPlugState(output->count > 0);
        } else if (tree_.Plugged()) {
            const int interface = InterfaceOf(output->channel);
            if (NodeHoldsUnread(interface)) {
                if (!waiting_) {
                    waiting_ = true;
                    waitingSince_ = now;
                }
                // The report stays at the front, so everything behind it waits as well, plug
                // changes included.
                if (now - waitingSince_ < kUnreadLimit) {
                    return;
                }
                tcflush(programSides_[interface], TCIFLUSH);
            }
            waiting_ = false;
            [[maybe_unused]] const ssize_t written =
                write(tree_.DeviceSide(interface), output->bytes.data(), output->bytes.size());
        }
        std::lock_guard guard(lock_);
        queue_.pop_front();
    }
}

}  // namespace virtual_keyboard
