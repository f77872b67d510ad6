#include "VirtualKeyboardTree.h"

#include <linux/hidraw.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <umockdev.h>

#include <array>
#include <cstring>
#include <string_view>
#include <vector>

namespace virtual_keyboard {

namespace {

// Report descriptors, one top-level collection each: control 0xFF1C/0x92 (report 4, 63 bytes
// each way), event 0x0C/1 (a 16-bit code, no report id), indicator 8/0x89 (report 5, one byte).
constexpr std::array<std::string_view, kInterfaceCount> kDescriptors{
    "061CFF0992A1018504150026FF007508953F0901810209019102C0",
    "050C0901A101150026FF0375109501190029FF8100C0",
    "05080989A1018505150025017508950109019102C0",
};

int NodeNumber(int plug, int interface) {
    return kInterfaceCount * plug + interface;
}

std::string NodeName(int plug, int interface) {
    return "hidraw" + std::to_string(NodeNumber(plug, interface));
}

std::string HidName(int plug, int interface) {
    return "0003:0C45:7631.000" + std::to_string(NodeNumber(plug, interface));
}

std::string UsbDevice(int plug) {
    return "/sys/devices/usb" + std::to_string(plug);
}

std::string InterfacePath(int plug, int interface) {
    const std::string bus = std::to_string(plug);
    return "/devices/usb" + bus + "/" + bus + "-1:1." + std::to_string(interface);
}

// The sysfs path of an interface's hidraw node, as udev announces it.
std::string HidrawPath(int plug, int interface) {
    return "/sys" + InterfacePath(plug, interface) + "/" + HidName(plug, interface) + "/hidraw/" +
           NodeName(plug, interface);
}

std::string Description(int plug) {
    const std::string bus = std::to_string(plug);
    std::string d = "P: /devices/usb" + bus +
                    "\nE: SUBSYSTEM=usb\nE: DEVTYPE=usb_device\nA: idVendor=0c45\n"
                    "A: idProduct=7631\nA: manufacturer=Maker\nA: product=RX07B\nA: serial=1\n"
                    "A: bcdDevice=0100\nA: power/control=auto\n\n";
    for (int i = 0; i < kInterfaceCount; ++i) {
        const std::string usb = InterfacePath(plug, i);
        const std::string hidName = HidName(plug, i);
        const std::string hid = usb + "/" + hidName;
        const std::string node = NodeName(plug, i);
        d += "P: " + usb + "\nE: SUBSYSTEM=usb\nE: DEVTYPE=usb_interface\nA: bInterfaceNumber=0" +
             std::to_string(i) + "\n\n";
        d += "P: " + hid + "\nE: SUBSYSTEM=hid\nE: HID_ID=0003:00000C45:00007631\n" +
             "E: HID_NAME=RX07B\nE: HID_UNIQ=1\nH: report_descriptor=" +
             std::string(kDescriptors[i]) + "\n\n";
        d += "P: " + hid + "/hidraw/" + node + "\nN: " + node + "\nE: SUBSYSTEM=hidraw\n" +
             "E: DEVNAME=/dev/" + node + "\nA: dev=245:" + std::to_string(NodeNumber(plug, i)) +
             "\nL: device=../../../" + hidName + "\n\n";
    }
    return d;
}

std::vector<std::uint8_t> DescriptorBytes(int interface) {
    const std::string_view hex = kDescriptors[interface];
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes.push_back(
            static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    }
    return bytes;
}

// The interface a node (/dev/hidrawN) belongs to, from its number.
int InterfaceOfNode(const char* devnode) {
    const char* digits = devnode ? std::strpbrk(devnode, "0123456789") : nullptr;
    return digits ? std::atoi(digits) % kInterfaceCount : 0;
}

// hidapi asks a node for its report descriptor's size (to tell it is hidraw) and may read the
// descriptor itself; both come from the interface's descriptor.
gboolean AnswerIoctl(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer) {
    const gulong request = umockdev_ioctl_client_get_request(client);
    const std::vector<std::uint8_t> descriptor =
        DescriptorBytes(InterfaceOfNode(umockdev_ioctl_client_get_devnode(client)));
    UMockdevIoctlData* arg = umockdev_ioctl_client_get_arg(client);
    if (request == HIDIOCGRDESCSIZE) {
        UMockdevIoctlData* size = umockdev_ioctl_data_resolve(arg, 0, sizeof(int), nullptr);
        const int value = static_cast<int>(descriptor.size());
        std::memcpy(size->data, &value, sizeof value);
    } else if (request == HIDIOCGRDESC) {
        UMockdevIoctlData* out =
            umockdev_ioctl_data_resolve(arg, 0, sizeof(hidraw_report_descriptor), nullptr);
        hidraw_report_descriptor answer{};
        answer.size = static_cast<__u32>(descriptor.size());
        std::memcpy(answer.value, descriptor.data(), descriptor.size());
        std::memcpy(out->data, &answer, sizeof answer);
    } else {
        return FALSE;
    }
    umockdev_ioctl_client_complete(client, 0, 0);
    return TRUE;
}

}  // namespace

VirtualKeyboardTree::VirtualKeyboardTree()
    : testbed_(umockdev_testbed_new()), ioctl_(umockdev_ioctl_base_new()) {
    g_signal_connect(ioctl_, "handle-ioctl", G_CALLBACK(AnswerIoctl), nullptr);
    gchar* root = umockdev_testbed_get_root_dir(testbed_);
    root_ = root;
    g_free(root);
}

VirtualKeyboardTree::~VirtualKeyboardTree() {
    g_object_unref(ioctl_);
    g_object_unref(testbed_);
}

void VirtualKeyboardTree::RefuseNodes() {
    refuse_ = true;
}

int VirtualKeyboardTree::Plug() {
    if (plugged_) {
        return 1;
    }
    ++plug_;
    GError* error = nullptr;
    // Handlers first: a program must find a hidraw node the moment udev announces it.
    for (int i = 0; i < kInterfaceCount; ++i) {
        const std::string node = "/dev/" + NodeName(plug_, i);
        if (!umockdev_testbed_attach_ioctl(testbed_, node.c_str(), ioctl_, &error)) {
            g_clear_error(&error);
            return 0;
        }
    }
    if (!umockdev_testbed_add_from_string(testbed_, Description(plug_).c_str(), &error)) {
        g_clear_error(&error);
        return 0;
    }
    plugged_ = true;
    for (int i = 0; i < kInterfaceCount; ++i) {
        // Raw line discipline, so report bytes pass the pty unchanged.
        termios mode{};
        const int fd = DeviceSide(i);
        if (tcgetattr(fd, &mode) == 0) {
            cfmakeraw(&mode);
            tcsetattr(fd, TCSANOW, &mode);
        }
        if (refuse_) {
            // The node is a link to the pty's program side: the pty gets the mode.
            const std::string node = NodeName(plug_, i);
            chmod((root_ + "/dev/" + node).c_str(), 0);
            chmod((root_ + "/ioctl/dev/" + node).c_str(), 0777);
        }
    }
    if (refuse_) {
        // Open to every user like the real /sys and /dev; the preload of a user's process keeps
        // its udev monitor's socket in here.
        chmod(root_.c_str(), 01777);
    }
    return 1;
}

// The ioctl handlers stay attached: the preload aborts when a node still open loses its
// handler. umockdev does not announce a removal itself, so it is announced first, while the
// device is still there, as udev may on a real system.
void VirtualKeyboardTree::Unplug() {
    if (!plugged_) {
        return;
    }
    for (int i = 0; i < kInterfaceCount; ++i) {
        umockdev_testbed_uevent(testbed_, HidrawPath(plug_, i).c_str(), "remove");
    }
    umockdev_testbed_remove_device(testbed_, UsbDevice(plug_).c_str());
    plugged_ = false;
}

int VirtualKeyboardTree::DeviceSide(int interface) const {
    if (!plugged_) {
        return -1;
    }
    return umockdev_testbed_get_dev_fd(testbed_, Node(interface).c_str());
}

std::string VirtualKeyboardTree::Node(int interface) const {
    return plugged_ ? "/dev/" + NodeName(plug_, interface) : std::string();
}

}  // namespace virtual_keyboard
