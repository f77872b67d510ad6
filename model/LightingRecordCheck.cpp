/*
 * Accepts a lighting record when its mode, direction and ranged bytes are all allowed. The ranges
 * come from kLightingByteRanges, so a new entry there is checked without changing the loop, which
 * includes both limits.
 */
#include "model/LightingRecordCheck.h"

#include "model/LightingModeChoice.h"

namespace rx::model {

bool IsLightingDirection(int value) {
    return value == kFirstDirection || value == kSecondDirection;
}

bool IsSoundLightingRecord(std::span<const std::uint8_t, kLightingRecordSize> record) {
    if (!IsKnownLightingMode(record[kModeOffset]) ||
        !IsLightingDirection(record[kDirectionOffset])) {
        return false;
    }
    for (const LightingByteRange& range : kLightingByteRanges) {
        const int value = record[range.offset];
        if (value < range.low || value > range.high) {
            return false;
        }
    }
    return true;
}

}  // namespace rx::model
