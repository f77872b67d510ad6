// Colours as the program stores them, 0x00BBGGRR, and the toolkit's colours.
#pragma once

#include <QColor>
#include <cstdint>

namespace rx::platform {

inline QColor ColorOfColorRef(std::uint32_t colour) {
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

inline std::uint32_t ColorRefOfColor(const QColor& colour) {
    return static_cast<std::uint32_t>(colour.red()) |
           (static_cast<std::uint32_t>(colour.green()) << 8) |
           (static_cast<std::uint32_t>(colour.blue()) << 16);
}

}  // namespace rx::platform
