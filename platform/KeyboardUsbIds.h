// The keyboard's USB vendor and product ids: the device-service library finds the keyboard by
// them, the program binds to its interfaces and writes them into device entries, and the access
// check looks for them in sysfs.
#pragma once

#include <cstdint>

// In namespace rx, like the little-endian helpers, so that the library reads them too.
namespace rx {

inline constexpr std::uint16_t kKeyboardVendorId = 0x0C45;
inline constexpr std::uint16_t kKeyboardProductId = 0x7631;

}  // namespace rx
