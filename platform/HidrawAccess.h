// Whether the keyboard's hidraw nodes can be opened by this process. The device-service library
// counts a keyboard from what sysfs shows and cannot tell "absent" from "present but refused", so
// the program asks here when the keyboard does not show up or does not answer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/KeyboardUsbIds.h"

namespace rx::platform {

struct HidrawAccess {
    std::vector<std::string> openable;  // device nodes ("/dev/hidraw3") opened read-write
    std::vector<std::string> refused;   // device nodes whose opening was refused (permissions)

    // The keyboard is attached, but this user may not open (all or some of) its interfaces.
    bool PresentButRefused() const { return !refused.empty(); }
};

// Walks /sys/class/hidraw for nodes whose HID device carries the keyboard's vendor and product
// (uevent line HID_ID=<bus>:<vendor>:<product>, with four, eight and eight hex digits) and tries to
// open each /dev/hidrawN read-write. Nodes that vanish or fail for other reasons are in neither
// list. Both lists are sorted by node number.
HidrawAccess CheckKeyboardAccess();

// The vendor and product of a HID device's uevent text; false when its HID_ID line is missing or
// malformed. Outside input: any text is accepted.
[[nodiscard]] bool ParseHidId(const std::string& uevent, std::uint32_t& vendor,
                              std::uint32_t& product);

}  // namespace rx::platform
