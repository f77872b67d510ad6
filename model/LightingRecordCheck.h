// The values the keyboard takes in a lighting record's fields. The command-line tool checks what
// it is asked to write against them, and a record read from a file is checked the same way
// before it goes to the keyboard: the keyboard stores whatever it is sent, and a mode or range
// it does not know leaves its lighting undefined.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "model/LightingRecord.h"

namespace rx::model {

inline constexpr int kHighestColourChoice = 3;

// A one-byte field that takes the numbers low to high.
struct LightingByteRange {
    std::string_view name;
    std::size_t offset;
    int low;
    int high;
};

inline constexpr std::array<LightingByteRange, 4> kLightingByteRanges{{
    {"brightness", kBrightnessOffset, kLowestBrightness, kHighestBrightness},
    {"speed", kSpeedOffset, 0, kSlowestSpeed},
    {"choice", kColourChoiceOffset, 0, kHighestColourChoice},
    {"rate", kReportRateOffset, 0, kHighestReportRate},
}};

// The direction byte takes only these two values.
bool IsLightingDirection(int value);

// Whether `record` holds a known mode, every ranged byte inside its range and one of the two
// directions. The multicolour byte takes any value (not 0 is on).
bool IsSoundLightingRecord(std::span<const std::uint8_t, kLightingRecordSize> record);

}  // namespace rx::model
