// The hidapi backend against a keyboard faked by umockdev (the virtual keyboard's tree): three
// hidraw nodes, one per interface, each backed by a pty whose other side the test reads and
// writes. Runs under umockdev-wrapper.
//
// A node given as a plain file (umockdev's default with contents) never signals poll(); a pty
// node in raw mode with an ioctl handler attached (hidapi asks for the descriptor size when
// opening) behaves like hidraw for poll() and read(), so the backend is tested with the same
// waits it uses on real keyboards.

#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "KorvelClient.h"
#include "tools/virtual-keyboard/VirtualKeyboardTree.h"

namespace korvel_test {
namespace {

class HidBackendTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* preload = std::getenv("LD_PRELOAD");
        ASSERT_TRUE(preload && std::strstr(preload, "umockdev")) << "run under umockdev-wrapper";
        tree_.emplace();
        ASSERT_EQ(tree_->Plug(), 1);
        ::setenv("RX07B_DEVICE", "hid", 1);
        ASSERT_EQ(Init(0), 1);
        Collector::Instance().Clear();
        ASSERT_NE(Register(kControl, kTagControl), 0u);
        ASSERT_NE(Register(kEvent, kTagEvent), 0u);
    }
    void TearDown() override {
        End();
        tree_.reset();
    }

    // The device's side of the pty behind an interface's node.
    int DeviceSide(int interface) { return tree_->DeviceSide(interface); }

    // What the program wrote to a node, as the device receives it.
    Report Received(int interface, std::size_t length) {
        const int fd = DeviceSide(interface);
        Report bytes;
        std::uint8_t buffer[256];
        while (bytes.size() < length) {
            pollfd wait{fd, POLLIN, 0};
            if (poll(&wait, 1, 2000) <= 0) {
                break;
            }
            const ssize_t n = read(fd, buffer, sizeof buffer);
            if (n <= 0) {
                break;
            }
            bytes.insert(bytes.end(), buffer, buffer + n);
        }
        return bytes;
    }

    // How many of this process's descriptors hold the program's side of an interface's node.
    int OpenedNodes(int interface) {
        char side[64];
        if (ptsname_r(DeviceSide(interface), side, sizeof side) != 0) {
            return -1;
        }
        int opened = 0;
        for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
            std::error_code error;
            opened += std::filesystem::read_symlink(entry.path(), error) == side ? 1 : 0;
        }
        return opened;
    }

    // Waits (at most a few seconds, for slow machines) until the count is `wanted`.
    int OpenedNodesSettlingAt(int interface, int wanted) {
        int opened = OpenedNodes(interface);
        for (int attempt = 0; attempt < 100 && opened != wanted; ++attempt) {
            std::this_thread::sleep_for(50ms);
            opened = OpenedNodes(interface);
        }
        return opened;
    }

    void Inject(int interface, const Report& bytes) {
        ASSERT_EQ(write(DeviceSide(interface), bytes.data(), bytes.size()),
                  static_cast<ssize_t>(bytes.size()));
    }

    std::optional<virtual_keyboard::VirtualKeyboardTree> tree_;
};

constexpr int kControlInterface = 0;
constexpr int kEventInterface = 1;
constexpr int kIndicatorInterface = 2;

TEST_F(HidBackendTest, FindsEachInterfaceByUsage) {
    EXPECT_EQ(Count(kControl), 1);
    EXPECT_EQ(Count(kEvent), 1);
    EXPECT_EQ(Count(kIndicator), 1);
    const KorvelUnitId otherUsage = KeyboardUnit(0xFF1C, 0x0093);
    EXPECT_EQ(Count(otherUsage), 0);
    const KorvelUnitId otherProduct{
        15, rx::kKeyboardVendorId, rx::kKeyboardProductId + 1, 0xFF1C, 0x0092, 0};
    EXPECT_EQ(Count(otherProduct), 0);
}

TEST_F(HidBackendTest, ReportsReachTheirInterface) {
    Report command = BuildReport(3, 44, 0);
    command[10] = 0x0D;  // bytes a terminal would translate
    command[11] = 0x03;
    ASSERT_EQ(Send(command), 64);
    EXPECT_EQ(Received(kControlInterface, 64), command);

    const Report led{5, 2};
    std::uint64_t id = 0;
    const auto cb = &Collector::Callback;
    ASSERT_EQ(RequestStatusWrite(&kIndicator, cb, 0x4C4544, led.data(), 2,
                                 Check(kIndicator, cb, 0x4C4544, led), &id),
              1);
    EXPECT_NE(id, 0u);
    EXPECT_EQ(Received(kIndicatorInterface, 2), led);
}

TEST_F(HidBackendTest, InjectedReportsReachTheCallback) {
    Report reply = BuildReport(3, 44, 0, {0, 1, 2, 0x0D, 0x0A});
    Inject(kControlInterface, reply);
    const auto replies = Collector::Instance().WaitFor(kTagControl, KORVEL_KIND_REPORT, 1);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].bytes, reply);
    EXPECT_TRUE(replies[0].hasControlData);
    EXPECT_EQ(replies[0].usagePage, 0xFF1Cu);

    Inject(kEventInterface, {0xFF, 0x02});
    const auto events = Collector::Instance().WaitFor(kTagEvent, KORVEL_KIND_REPORT, 1);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].bytes, Report({0xFF, 0x02}));
    EXPECT_TRUE(events[0].hasInput);
}

// A standing read holds its node open while it waits; deleting the request must wake it so it
// lets go, and a new request gets its own reader.
TEST_F(HidBackendTest, ADeletedReadLetsGoOfItsNode) {
    EXPECT_EQ(OpenedNodesSettlingAt(kEventInterface, 1), 1);
    const std::uint64_t second = Register(kEvent, kTagEvent + 1);
    ASSERT_NE(second, 0u);
    EXPECT_EQ(OpenedNodesSettlingAt(kEventInterface, 2), 2);
    ASSERT_EQ(DeleteRequestFromUnitId(second), 1);
    EXPECT_EQ(OpenedNodesSettlingAt(kEventInterface, 1), 1);

    // The remaining read still delivers.
    Inject(kEventInterface, {0x03, 0x00});
    EXPECT_EQ(Collector::Instance().WaitFor(kTagEvent, KORVEL_KIND_REPORT, 1).size(), 1u);
    EXPECT_TRUE(Collector::Instance().WaitFor(kTagEvent + 1, KORVEL_KIND_REPORT, 1, 0ms).empty());
}

// End stops every reader, which are all waiting for reports that never come; the library can
// be started again at once.
TEST_F(HidBackendTest, EndReleasesEveryNode) {
    ASSERT_EQ(End(), 1);
    for (int i = 0; i < virtual_keyboard::kInterfaceCount; ++i) {
        EXPECT_EQ(OpenedNodes(i), 0) << "interface " << i;
    }
    ASSERT_EQ(Init(0), 1);
    ASSERT_NE(Register(kEvent, kTagEvent), 0u);
    Inject(kEventInterface, {0x05, 0x00});
    EXPECT_EQ(Collector::Instance().WaitFor(kTagEvent, KORVEL_KIND_REPORT, 1).size(), 1u);
}

TEST_F(HidBackendTest, UnplugAndReplugAreReportedAndReadsResume) {
    tree_->Unplug();
    auto counts = Collector::Instance().WaitFor(kTagControl, KORVEL_KIND_COUNT_CHANGED, 1, 3000ms);
    ASSERT_EQ(counts.size(), 1u);
    EXPECT_EQ(counts[0].length, 0u);
    EXPECT_EQ(Count(kControl), 0);
    EXPECT_EQ(Send(BuildReport(3, 44, 0)), 0);

    ASSERT_EQ(tree_->Plug(), 1);
    counts = Collector::Instance().WaitFor(kTagControl, KORVEL_KIND_COUNT_CHANGED, 2, 3000ms);
    ASSERT_EQ(counts.size(), 2u);
    EXPECT_EQ(counts[1].length, 1u);
    EXPECT_TRUE(
        Collector::Instance().WaitFor(kTagEvent, KORVEL_KIND_COUNT_CHANGED, 1, 0ms).empty());

    // Readers reopen the new nodes: give them a moment, then the data must arrive.
    const Report event{0x01, 0x04};
    for (int attempt = 0; attempt < 20; ++attempt) {
        Inject(kEventInterface, event);
        if (!Collector::Instance().WaitFor(kTagEvent, KORVEL_KIND_REPORT, 1, 200ms).empty()) {
            break;
        }
    }
    const auto events = Collector::Instance().WaitFor(kTagEvent, KORVEL_KIND_REPORT, 1, 0ms);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(Report(events[0].bytes.begin(), events[0].bytes.begin() + 2), event);
}

}  // namespace
}  // namespace korvel_test
