// The hidapi backend against a keyboard faked by umockdev: three hidraw nodes, one per interface,
// each backed by a pty whose other side the test reads and writes. Runs under umockdev-wrapper.
//
// A node given as a plain file (umockdev's default with contents) never signals poll(), which is
// why timed reads saw nothing there; a pty node in raw mode with an ioctl handler attached (hidapi
// asks for the descriptor size when opening) behaves like hidraw for hid_read_timeout, so the
// backend is tested with the same timed reads it uses on real keyboards.

#include <gtest/gtest.h>
#include <linux/hidraw.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <umockdev.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "KorvelClient.h"

namespace korvel_test {
namespace {

// Report descriptors, one top-level collection each: control 0xFF1C/0x92 (report 4, 63 bytes
// each way), event 0x0C/1, indicator 8/0x89 (report 5).
constexpr const char* kDescriptors[] = {
    "061CFF0992A1018504150026FF007508953F0901810209019102C0",
    "050C0901A101150026FF0375109501190029FF8100C0",
    "05080989A1018505150025017508950109019102C0",
};
constexpr int kInterfaceCount = 3;

// umockdev cannot add a removed device again under its old name, so every plug-in of the fake
// keyboard uses new names: bus `plug`, nodes hidraw<3 * plug + interface>.
std::string UsbDevice(int plug) {
    return "/sys/devices/usb" + std::to_string(plug);
}
std::string Node(int plug, int interface) {
    return "hidraw" + std::to_string(3 * plug + interface);
}

// The sysfs path of an interface's hidraw node, as udev announces it.
std::string HidrawPath(int plug, int interface) {
    const std::string bus = std::to_string(plug);
    return "/sys/devices/usb" + bus + "/" + bus + "-1:1." + std::to_string(interface) +
           "/0003:0C45:7631.000" + std::to_string(3 * plug + interface) + "/hidraw/" +
           Node(plug, interface);
}

std::string Description(int plug) {
    const std::string bus = std::to_string(plug);
    std::string d = "P: /devices/usb" + bus +
                    "\nE: SUBSYSTEM=usb\nE: DEVTYPE=usb_device\nA: idVendor=0c45\n"
                    "A: idProduct=7631\nA: manufacturer=Maker\nA: product=RX07B\nA: serial=1\n"
                    "A: bcdDevice=0100\n\n";
    for (int i = 0; i < kInterfaceCount; ++i) {
        const std::string number = std::to_string(i);
        const std::string hidName = "0003:0C45:7631.000" + std::to_string(3 * plug + i);
        const std::string usb = "/devices/usb" + bus + "/" + bus + "-1:1." + number;
        const std::string hid = usb + "/" + hidName;
        const std::string node = Node(plug, i);
        d += "P: " + usb + "\nE: SUBSYSTEM=usb\nE: DEVTYPE=usb_interface\nA: bInterfaceNumber=0" +
             number + "\n\n";
        d += "P: " + hid + "\nE: SUBSYSTEM=hid\nE: HID_ID=0003:00000C45:00007631\n" +
             "E: HID_NAME=RX07B\nE: HID_UNIQ=1\nH: report_descriptor=" + kDescriptors[i] + "\n\n";
        d += "P: " + hid + "/hidraw/" + node + "\nN: " + node + "\nE: SUBSYSTEM=hidraw\n" +
             "E: DEVNAME=/dev/" + node + "\nA: dev=245:" + std::to_string(3 * plug + i) +
             "\nL: device=../../../" + hidName + "\n\n";
    }
    return d;
}

// hidapi checks that a node is hidraw by asking for the descriptor size.
gboolean AnswerIoctl(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer) {
    if (umockdev_ioctl_client_get_request(client) != HIDIOCGRDESCSIZE) {
        return FALSE;
    }
    UMockdevIoctlData* arg = umockdev_ioctl_client_get_arg(client);
    UMockdevIoctlData* size = umockdev_ioctl_data_resolve(arg, 0, sizeof(int), nullptr);
    const int value = 27;
    std::memcpy(size->data, &value, sizeof value);
    umockdev_ioctl_client_complete(client, 0, 0);
    return TRUE;
}

class HidBackendTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* preload = std::getenv("LD_PRELOAD");
        ASSERT_TRUE(preload && std::strstr(preload, "umockdev")) << "run under umockdev-wrapper";
        testbed_ = umockdev_testbed_new();
        ioctl_ = umockdev_ioctl_base_new();
        g_signal_connect(ioctl_, "handle-ioctl", G_CALLBACK(AnswerIoctl), nullptr);
        AddKeyboard();
        ::setenv("RX07B_DEVICE", "hid", 1);
        ASSERT_EQ(Init(0), 1);
        Collector::Instance().Clear();
        ASSERT_NE(Register(kControl, kTagControl), 0u);
        ASSERT_NE(Register(kEvent, kTagEvent), 0u);
    }
    void TearDown() override {
        End();
        if (ioctl_) {
            g_object_unref(ioctl_);
        }
        if (testbed_) {
            g_object_unref(testbed_);
        }
    }

    // umockdev announces the new nodes itself as it adds them, so their ioctl handlers are
    // attached first: hidapi must find a hidraw node the moment udev announces it.
    void AddKeyboard() {
        ++plug_;
        GError* error = nullptr;
        for (int i = 0; i < kInterfaceCount; ++i) {
            const std::string node = "/dev/" + Node(plug_, i);
            ASSERT_TRUE(umockdev_testbed_attach_ioctl(testbed_, node.c_str(), ioctl_, &error));
        }
        ASSERT_TRUE(umockdev_testbed_add_from_string(testbed_, Description(plug_).c_str(), &error));
        for (int i = 0; i < kInterfaceCount; ++i) {
            // Raw line discipline, so report bytes pass the pty unchanged.
            const int fd = DeviceSide(i);
            termios mode{};
            ASSERT_EQ(tcgetattr(fd, &mode), 0);
            cfmakeraw(&mode);
            ASSERT_EQ(tcsetattr(fd, TCSANOW, &mode), 0);
        }
    }

    // The ioctl handlers stay attached: the preload aborts when a node still open loses its
    // handler. umockdev does not announce a removal, so the test does, while the device is still
    // there, as udev may on a real system.
    void RemoveKeyboard() {
        for (int i = 0; i < kInterfaceCount; ++i) {
            umockdev_testbed_uevent(testbed_, HidrawPath(plug_, i).c_str(), "remove");
        }
        umockdev_testbed_remove_device(testbed_, UsbDevice(plug_).c_str());
    }

    // The device's side of the pty behind an interface's node.
    int DeviceSide(int interface) {
        return umockdev_testbed_get_dev_fd(testbed_, ("/dev/" + Node(plug_, interface)).c_str());
    }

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

    UMockdevTestbed* testbed_ = nullptr;
    UMockdevIoctlBase* ioctl_ = nullptr;
    int plug_ = 0;
};

constexpr int kControlInterface = 0;
constexpr int kEventInterface = 1;
constexpr int kIndicatorInterface = 2;

TEST_F(HidBackendTest, FindsEachInterfaceByUsage) {
    EXPECT_EQ(Count(kControl), 1);
    EXPECT_EQ(Count(kEvent), 1);
    EXPECT_EQ(Count(kIndicator), 1);
    const KorvelUnitId otherUsage{15, 0x0C45, 0x7631, 0xFF1C, 0x0093, 0};
    EXPECT_EQ(Count(otherUsage), 0);
    const KorvelUnitId otherProduct{15, 0x0C45, 0x7632, 0xFF1C, 0x0092, 0};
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
    for (int i = 0; i < kInterfaceCount; ++i) {
        EXPECT_EQ(OpenedNodes(i), 0) << "interface " << i;
    }
    ASSERT_EQ(Init(0), 1);
    ASSERT_NE(Register(kEvent, kTagEvent), 0u);
    Inject(kEventInterface, {0x05, 0x00});
    EXPECT_EQ(Collector::Instance().WaitFor(kTagEvent, KORVEL_KIND_REPORT, 1).size(), 1u);
}

TEST_F(HidBackendTest, UnplugAndReplugAreReportedAndReadsResume) {
    RemoveKeyboard();
    auto counts = Collector::Instance().WaitFor(kTagControl, KORVEL_KIND_COUNT_CHANGED, 1, 3000ms);
    ASSERT_EQ(counts.size(), 1u);
    EXPECT_EQ(counts[0].length, 0u);
    EXPECT_EQ(Count(kControl), 0);
    EXPECT_EQ(Send(BuildReport(3, 44, 0)), 0);

    AddKeyboard();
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
