/*
 * Maps between a channel and its HID usage pair through one table. A unit's vendor and product are
 * tested first, then its usage fields against each row; a field whose mask bit is clear counts as
 * a match.
 */
#include "korvel/Channel.h"

#include <array>

namespace korvel {

namespace {

constexpr std::uint32_t kMatchVendor = 1u << 0;
constexpr std::uint32_t kMatchProduct = 1u << 1;
constexpr std::uint32_t kMatchUsagePage = 1u << 2;
constexpr std::uint32_t kMatchUsage = 1u << 3;

// Indexed by the Channel value, so the rows must stay in the enum's order.
constexpr std::array<ChannelUsage, kChannelCount> kUsages{{
    {0xFF1C, 0x0092},  // control
    {0x000C, 0x0001},  // event
    {0x0008, 0x0089},  // indicator
}};

}  // namespace

ChannelUsage UsageOf(Channel channel) {
    return kUsages[static_cast<int>(channel)];
}

std::optional<Channel> ChannelOfUnit(const KorvelUnitId& unit) {
    const std::uint32_t mask = unit.matchMask;
    if ((mask & kMatchVendor) && unit.vendorId != kVendorId) {
        return std::nullopt;
    }
    if ((mask & kMatchProduct) && unit.productId != kProductId) {
        return std::nullopt;
    }
    std::optional<Channel> found;
    for (int i = 0; i < kChannelCount; ++i) {
        const ChannelUsage& u = kUsages[i];
        const bool pageFits = !(mask & kMatchUsagePage) || unit.usagePage == u.usagePage;
        const bool usageFits = !(mask & kMatchUsage) || unit.usage == u.usage;
        if (pageFits && usageFits) {
            // A second fit makes the unit ambiguous: mask 0 fits row 0, then row 1, and gives
            // none.
            if (found) {
                return std::nullopt;
            }
            found = static_cast<Channel>(i);
        }
    }
    return found;
}

}  // namespace korvel
