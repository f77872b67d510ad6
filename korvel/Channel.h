// The keyboard's three HID interfaces and how a caller's unit identifier selects one of them.
#pragma once

#include <cstdint>
#include <optional>

#include "korvel/korvel.h"
#include "platform/KeyboardUsbIds.h"

namespace korvel {

inline constexpr std::uint16_t kVendorId = rx::kKeyboardVendorId;
inline constexpr std::uint16_t kProductId = rx::kKeyboardProductId;

enum class Channel { Control, Event, Indicator };
inline constexpr int kChannelCount = 3;

struct ChannelUsage {
    std::uint16_t usagePage;
    std::uint16_t usage;
};

ChannelUsage UsageOf(Channel channel);

// The interface a unit addresses, honouring its match mask (bit 0 vendor, 1 product, 2 usage
// page, 3 usage); none when the unit cannot name one of the keyboard's interfaces unambiguously.
std::optional<Channel> ChannelOfUnit(const KorvelUnitId& unit);

}  // namespace korvel
