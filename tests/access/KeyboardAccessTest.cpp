// The keyboard attached but refused to this user, against hidraw nodes faked by umockdev: which
// nodes the walk finds and how it classes them, the text the program shows once per start, and
// rx07b-tool's reason and exit code. Runs under umockdev-wrapper, as root: the nodes are refused by
// their mode, so every check runs in a child that has become nobody first.

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <umockdev.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/AppPaths.h"
#include "platform/HidrawAccess.h"
#include "platform/TextCodec.h"
#include "skin/KeyboardAccessText.h"

namespace rx::platform {
namespace {

// The children take these ids so that they are neither root, which file modes do not stop, nor the
// owner of the fake nodes.
constexpr uid_t kNobody = 65534;
constexpr gid_t kNoGroup = 65534;

// The child is neither owner nor group of the node, so the last octal digit of `mode` decides:
// 0600 refuses it, 0644 lets it read only, 0666 lets it read and write.
struct FakeNode {
    int number;  // hidraw<number>
    std::uint32_t vendor;
    std::uint32_t product;
    mode_t mode;
};

// Used together with the keyboard's product id, so that a walk matching on the product alone would
// be caught.
constexpr std::uint32_t kOtherVendor = 0x046D;

std::string Hex(std::uint32_t value, int digits) {
    char text[16];
    // The width comes from `digits` and pads with zeros: 0xC45 gives "0C45" for 4 and "00000C45"
    // for 8. It is a minimum and does not cut longer values.
    std::snprintf(text, sizeof text, "%0*X", digits, value);
    return text;
}

// One USB device per node, with its HID device and the hidraw node; the node is a plain file.
std::string Description(const FakeNode& node) {
    // The node number goes into every path and into the device number, so several descriptions can
    // stand in one testbed without clashing.
    const std::string n = std::to_string(node.number);
    const std::string usb = "/devices/pci0/usb" + n;
    const std::string hidName =
        "0003:" + Hex(node.vendor, 4) + ":" + Hex(node.product, 4) + "." + n;
    const std::string hid = usb + "/" + n + "-1:1.0/" + hidName;
    // In umockdev's format P: starts a device, E: is a uevent property, A: a text attribute, H: a
    // binary attribute in hex, N: the device node and L: a link; a blank line ends the device. The
    // vendor and product have eight digits in HID_ID but four in the directory name.
    return "P: " + usb +
           "\nE: SUBSYSTEM=usb\nE: DEVTYPE=usb_device\nA: idVendor=" + Hex(node.vendor, 4) +
           "\nA: idProduct=" + Hex(node.product, 4) + "\n\n" + "P: " + hid +
           "\nE: SUBSYSTEM=hid\nE: HID_NAME=RX07B\nE: HID_UNIQ=1\nE: HID_ID=0003:" +
           Hex(node.vendor, 8) + ":" + Hex(node.product, 8) +
           "\nH: report_descriptor=061CFF0992A1018504150026FF007508953F0901810209019102C0\n\n" +
           "P: " + hid + "/hidraw/hidraw" + n + "\nN: hidraw" + n + "=00\nE: SUBSYSTEM=hidraw\n" +
           "E: DEVNAME=/dev/hidraw" + n + "\nA: dev=245:" + n + "\nL: device=../../../" + hidName +
           "\n\n";
}

// A fake /sys and /dev holding `nodes`, open to every user; the nodes get their modes.
class FakeHidraw {
  public:
    // Failures are gathered in added_, since a constructor cannot use the ASSERT macros. After the
    // first failure the && chains skip the remaining steps, so a test has to check Added() before
    // it relies on the nodes.
    explicit FakeHidraw(const std::vector<FakeNode>& nodes) : testbed_(umockdev_testbed_new()) {
        // The caller owns the returned string, hence the copy into root_ before it is freed.
        gchar* root = umockdev_testbed_get_root_dir(testbed_);
        root_ = root;
        g_free(root);
        for (const FakeNode& node : nodes) {
            GError* error = nullptr;
            added_ = added_ &&
                     umockdev_testbed_add_from_string(testbed_, Description(node).c_str(), &error);
            const std::string file = root_ + "/dev/hidraw" + std::to_string(node.number);
            added_ = added_ && ::chmod(file.c_str(), node.mode) == 0;
        }
        // umockdev answers the nodes' ioctls over this socket, which nobody must be able to reach.
        const std::string ioctlSocket = root_ + "/ioctl/_default";
        // Others need search permission on the root directory; without it the child would be
        // stopped there and every node would look refused, whatever its own mode.
        added_ =
            added_ && ::chmod(root_.c_str(), 0755) == 0 && ::chmod(ioctlSocket.c_str(), 0777) == 0;
    }
    // Letting go of the testbed removes the fake tree, so the object has to stay alive until the
    // child has ended.
    ~FakeHidraw() { g_object_unref(testbed_); }
    bool Added() const { return added_; }

  private:
    UMockdevTestbed* testbed_;
    std::string root_;
    bool added_ = true;
};

// An exit code of -1 means that the pipe could not be made or that the child did not exit
// normally, for example because a signal killed it.
struct ChildResult {
    int exitCode = -1;
    std::string out;
};

// Runs `body` in a child that is nobody, with `body`'s standard output and error collected. The
// child exits with what `body` returns.
ChildResult AsNobody(const std::function<int()>& body) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) {
        return {};
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(pipeEnds[1], STDOUT_FILENO);
        ::dup2(pipeEnds[1], STDERR_FILENO);
        ::close(pipeEnds[0]);
        // The order matters: once setuid has given up root, the process may no longer change its
        // groups. The exit code 125 tells a failed change of user from the results the bodies
        // return.
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNoGroup) != 0 || ::setuid(kNobody) != 0) {
            std::_Exit(125);
        }
        std::fflush(nullptr);
        const int code = body();
        // _Exit does not flush stdio, so text that `body` printed would be lost without this.
        // _Exit is used because the exit handlers and static objects copied by fork belong to the
        // parent.
        std::fflush(nullptr);
        std::_Exit(code);
    }
    ::close(pipeEnds[1]);
    ChildResult result;
    std::array<char, 4096> buffer;
    // The read ends when no process holds the write end any more, which is why the parent closed
    // its own copy first. Reading comes before waitpid because a child that fills the pipe blocks
    // until someone reads, and waiting for it first would hang both.
    for (ssize_t n; (n = ::read(pipeEnds[0], buffer.data(), buffer.size())) > 0;) {
        result.out.append(buffer.data(), static_cast<std::size_t>(n));
    }
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// Ending each node with ";" keeps the order visible and sets "/dev/hidraw1;" apart from
// "/dev/hidraw10;". An empty list gives an empty string.
std::string Joined(const std::vector<std::string>& nodes) {
    std::string text;
    for (const std::string& node : nodes) {
        text += node + ";";
    }
    return text;
}

class KeyboardAccess : public ::testing::Test {
  protected:
    // A failed ASSERT here keeps the test body from running, so without the wrapper or without
    // root the tests fail with the reason instead of looking at real devices.
    void SetUp() override {
        const char* preload = std::getenv("LD_PRELOAD");
        ASSERT_TRUE(preload && std::strstr(preload, "umockdev")) << "run under umockdev-wrapper";
        ASSERT_EQ(::getuid(), 0u) << "the nodes are refused by mode, which needs root to set up";
        // Texts are looked up in the language file beside the executable, so the paths are built
        // as if the program in RX_DIST_DIR were running.
        SetPaths(BuildPathTable(std::filesystem::path(RX_DIST_DIR) / "rx07b"));
    }
};

// Nodes 10, 2 and 9 are expected back as 2, 9, 10: the order is by number, where sorting the names
// as text would put hidraw10 first. The 0644 case shows that a node counts as openable only if it
// can be written as well as read.
TEST_F(KeyboardAccess, NodesOfTheKeyboardAreClassedByWhetherTheyOpen) {
    const struct {
        const char* what;
        std::vector<FakeNode> nodes;
        const char* openable;
        const char* refused;
    } cases[] = {
        {"no keyboard, another maker's device refused",
         {{4, kOtherVendor, kKeyboardProductId, 0600}, {5, kKeyboardVendorId, 0x7632, 0600}},
         "",
         ""},
        {"every interface refused, listed by node number",
         {{10, kKeyboardVendorId, kKeyboardProductId, 0600},
          {2, kKeyboardVendorId, kKeyboardProductId, 0600},
          {9, kKeyboardVendorId, kKeyboardProductId, 0600},
          {3, kOtherVendor, kKeyboardProductId, 0600}},
         "",
         "/dev/hidraw2;/dev/hidraw9;/dev/hidraw10;"},
        {"the rule applied: every interface opens",
         {{0, kKeyboardVendorId, kKeyboardProductId, 0666},
          {1, kKeyboardVendorId, kKeyboardProductId, 0666}},
         "/dev/hidraw0;/dev/hidraw1;",
         ""},
        {"read-only access is refused too",
         {{0, kKeyboardVendorId, kKeyboardProductId, 0666},
          {1, kKeyboardVendorId, kKeyboardProductId, 0644}},
         "/dev/hidraw0;",
         "/dev/hidraw1;"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeHidraw fake(c.nodes);
        ASSERT_TRUE(fake.Added());
        // The child has its own copy of memory, so its findings come back as printed text:
        // openable nodes, refused nodes and the flag, divided by "|".
        const ChildResult result = AsNobody([] {
            const HidrawAccess access = CheckKeyboardAccess();
            std::printf("%s|%s|%d", Joined(access.openable).c_str(), Joined(access.refused).c_str(),
                        access.PresentButRefused() ? 1 : 0);
            return 0;
        });
        ASSERT_EQ(result.exitCode, 0) << result.out;
        // The flag is expected to be 1 as soon as one node is refused, even when another opens, as
        // in the last case.
        EXPECT_EQ(result.out, std::string(c.openable) + "|" + c.refused + "|" +
                                  (*c.refused != '\0' ? "1" : "0"));
    }
}

// One node is refused and one opens, so the text must name hidraw6 and leave out hidraw7.
TEST_F(KeyboardAccess, TheProgramSaysItOncePerStartWithTheNodesAndTheFix) {
    FakeHidraw fake({{6, kKeyboardVendorId, kKeyboardProductId, 0600},
                     {7, kKeyboardVendorId, kKeyboardProductId, 0666}});
    ASSERT_TRUE(fake.Added());
    // All three calls share one child because the once-only flag lives in the process. The parent
    // never asks for the notice, so each child starts with the flag unset.
    const ChildResult result = AsNobody([] {
        const std::string text = ToUtf8(skin::KeyboardAccessText(0));
        const std::string first = ToUtf8(skin::KeyboardAccessNotice(0));
        const std::string second = ToUtf8(skin::KeyboardAccessNotice(0));
        std::printf("%s\n%s\n[%s]", text.c_str(), first.c_str(), second.c_str());
        return 0;
    });
    ASSERT_EQ(result.exitCode, 0) << result.out;
    // The text has to be a single line: the first line break is taken as its end, and the
    // comparison of the whole output below relies on that.
    const std::size_t firstEnd = result.out.find('\n');
    ASSERT_NE(firstEnd, std::string::npos) << result.out;
    const std::string text = result.out.substr(0, firstEnd);
    EXPECT_NE(text.find("(/dev/hidraw6)"), std::string::npos) << text;
    EXPECT_EQ(text.find("hidraw7"), std::string::npos) << text;
    for (const char* fix : {"70-rx07b.rules", "unplug"}) {
        EXPECT_NE(text.find(fix), std::string::npos) << fix;
    }
    // The first notice equals the text although the text was asked for before it, so asking for
    // the text does not use up the notice; the second notice is empty.
    EXPECT_EQ(result.out, text + "\n" + text + "\n[]");

    // Nothing to say when the rule has done its work.
    FakeHidraw opened({{6, kKeyboardVendorId, kKeyboardProductId, 0666}});
    ASSERT_TRUE(opened.Added());
    // This is a new child with an unset flag, so the empty result comes from the node being open
    // and not from the notice given above.
    const ChildResult quiet = AsNobody([] {
        std::printf("[%s]", ToUtf8(skin::KeyboardAccessNotice(0)).c_str());
        return 0;
    });
    EXPECT_EQ(quiet.out, "[]");
}

TEST_F(KeyboardAccess, TheToolGivesTheReasonWhenTheKeyboardCannotBeReached) {
    const FakeNode refused{1, kKeyboardVendorId, kKeyboardProductId, 0600};
    // Refused and absent both end with exit code 1, so only the printed reason tells them apart.
    // The simulated keyboard must work without the reason although the refused node is still
    // there.
    const struct {
        const char* what;
        std::vector<FakeNode> nodes;
        const char* device;
        int exitCode;
        bool reason;
    } cases[] = {
        // The library counts the keyboard from sysfs; the reason follows the failed read.
        {"refused", {refused}, "hid", 1, true},
        {"absent", {}, "hid", 1, false},
        {"refused, but the simulated keyboard is used", {refused}, "sim", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeHidraw fake(c.nodes);
        ASSERT_TRUE(fake.Added());
        const char* device = c.device;
        // The environment is changed in the child alone, so no case affects the next. The
        // preloaded umockdev library is inherited through exec, which makes the tool see the fake
        // nodes too.
        const ChildResult result = AsNobody([device] {
            const std::string tool = std::string(RX_DIST_DIR) + "/rx07b-tool";
            ::setenv("RX07B_DEVICE", device, 1);
            ::unsetenv("RX07B_SIM_STATE");
            ::execl(tool.c_str(), tool.c_str(), "settings", static_cast<char*>(nullptr));
            // Reached only when execl fails, since a successful call does not return; 126 differs
            // from both exit codes expected of the tool.
            return 126;
        });
        EXPECT_EQ(result.exitCode, c.exitCode) << result.out;
        const bool reason = result.out.find(
                                "rx07b-tool: The RX07B keyboard is connected, but you "
                                "are not allowed to open it (/dev/hidraw1).") != std::string::npos;
        EXPECT_EQ(reason, c.reason) << result.out;
    }
}

// The key counts only at the start of a line, so the one inside HID_NAME is passed over. Each id
// needs exactly eight hex digits: four digits, a trailing "x", a "G" and a leading "+", which
// strtoul would accept, all make the line invalid.
TEST(HidIdLine, GivesVendorAndProductOfWellFormedLinesOnly) {
    const struct {
        const char* uevent;
        bool parsed;
        std::uint32_t vendor;
        std::uint32_t product;
    } cases[] = {
        {"DRIVER=hid-generic\nHID_ID=0003:00000C45:00007631\nHID_NAME=x\n", true, 0x0C45, 0x7631},
        {"HID_ID=0005:0000046D:0000B023", true, 0x046D, 0xB023},
        {"HID_NAME=HID_ID=0003:00000C45:00007631\n", false, 0, 0},
        {"HID_ID=0003:0C45:7631\n", false, 0, 0},
        {"HID_ID=0003:00000C45\n", false, 0, 0},
        {"HID_ID=0003:00000C45:00007631x\n", false, 0, 0},
        {"HID_ID=0003:00000C4G:00007631\n", false, 0, 0},
        {"HID_ID=0003:+0000C45:00007631\n", false, 0, 0},
        {"", false, 0, 0},
    };
    for (const auto& c : cases) {
        // The start values 1 and 2 differ from every id in the table, so the checks below also
        // show that a failed parse leaves both outputs untouched.
        std::uint32_t vendor = 1;
        std::uint32_t product = 2;
        EXPECT_EQ(ParseHidId(c.uevent, vendor, product), c.parsed) << c.uevent;
        EXPECT_EQ(vendor, c.parsed ? c.vendor : 1u) << c.uevent;
        EXPECT_EQ(product, c.parsed ? c.product : 2u) << c.uevent;
    }
}

}  // namespace
}  // namespace rx::platform
