// The keyboard's part of a fake /sys and /dev (umockdev): one USB device with its three HID
// interfaces and a hidraw node each, as the kernel shows a plugged-in keyboard. Each node is a
// pty whose other end, DeviceSide(), is the keyboard's side of the interface. Plugging in adds the
// tree (umockdev announces it), unplugging announces the removal and takes it away again.
//
// umockdev cannot add a removed device again under its old name, so every plug-in uses new
// names: bus `plug`, nodes hidraw<3 * plug + interface>.
#pragma once

#include <string>

struct _UMockdevTestbed;
struct _UMockdevIoctlBase;

namespace virtual_keyboard {

inline constexpr int kInterfaceCount = 3;  // control, event, indicator, in that order

class VirtualKeyboardTree {
  public:
    // The testbed sets UMOCKDEV_DIR in this process's environment for children to inherit.
    VirtualKeyboardTree();
    ~VirtualKeyboardTree();
    VirtualKeyboardTree(const VirtualKeyboardTree&) = delete;
    VirtualKeyboardTree& operator=(const VirtualKeyboardTree&) = delete;

    // Nodes made from now on refuse every user but root (mode 000), while any user may still
    // reach the fake tree and its ioctl answers: only the nodes' mode refuses.
    void RefuseNodes();
    // 1 when plugged in (or already), 0 on failure.
    int Plug();
    void Unplug();
    bool Plugged() const { return plugged_; }
    // The keyboard's end of an interface's node; -1 while unplugged.
    int DeviceSide(int interface) const;
    // The node's path (/dev/hidrawN) as the program sees it; empty while unplugged.
    std::string Node(int interface) const;

  private:
    _UMockdevTestbed* testbed_;
    _UMockdevIoctlBase* ioctl_;
    std::string root_;
    bool refuse_ = false;
    int plug_ = 0;
    bool plugged_ = false;
};

}  // namespace virtual_keyboard
