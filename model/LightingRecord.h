// One profile's 42-byte lighting record as the keyboard keeps it (at profile x 42 in its
// lighting memory), the current lighting state decoded from it, and the program's default record.
// Bytes the program does not interpret stay in the held record and are never rewritten.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "model/LightingColour.h"

namespace rx::model {

inline constexpr std::size_t kLightingRecordSize = 42;

// Field offsets inside the record.
inline constexpr std::size_t kModeOffset = 0;
inline constexpr std::size_t kBrightnessOffset = 1;
inline constexpr std::size_t kSpeedOffset = 2;
inline constexpr std::size_t kDirectionOffset = 3;
inline constexpr std::size_t kMulticolourOffset = 4;
inline constexpr std::size_t kColourOffset = 5;  // red, green, blue
inline constexpr std::size_t kReferenceColourOffset = 9;
inline constexpr std::size_t kReportRateOffset = 15;
inline constexpr std::size_t kColourChoiceOffset = 17;
inline constexpr std::size_t kModeSevenOptionOffset = 18;
inline constexpr std::size_t kTriggerOffset = 19;
inline constexpr std::size_t kSecondColourOffset = 25;
inline constexpr std::size_t kSecondMulticolourOffset = 28;
inline constexpr std::size_t kThirdColourOffset = 30;
inline constexpr std::size_t kThirdMulticolourOffset = 33;

// The ranges the keyboard takes for brightness and speed (0 is the fastest).
inline constexpr int kLowestBrightness = 1;
inline constexpr int kHighestBrightness = 14;
inline constexpr int kSlowestSpeed = 9;

inline constexpr int kHighestReportRate = 3;
inline constexpr int kModeWithSevenOption = 7;
inline constexpr std::uint8_t kFirstDirection = 255;
inline constexpr std::uint8_t kSecondDirection = 0;

using LightingRecord = std::array<std::uint8_t, kLightingRecordSize>;

// The current profile's record as the lighting panel and the preview use it.
struct LightingState {
    int mode = 0;
    int brightness = 0;
    int speed = 0;
    int direction = 0;
    int reportRate = 0;    // 0 to 3
    int colourChoice = 0;  // as read; the panel shows values above 3 as 0
    Colour colour = 0;
    Colour referenceColour = 0;
    Colour secondColour = 0;
    Colour thirdColour = 0;
    bool multicolour = false;
    bool modeSevenOption = false;
    bool triggerA = false;
    bool triggerB = false;
    bool secondMulticolour = false;
    bool thirdMulticolour = false;
    bool lightingEditMode = false;  // the panel's lighting switch, from the per-user settings
};

// Decodes `record` into `state`. A report rate above 3 is held as 3; a trigger byte other than 0
// or 1 leaves both trigger flags as they were; the mode-7 option is taken only for mode 7 and
// only when it is 0 or 1. `lightingEditMode` is not touched.
void DecodeLightingRecord(std::span<const std::uint8_t, kLightingRecordSize> record,
                          LightingState& state);

// Colour stored as red, green, blue at `offset` of the record.
Colour ColourAt(std::span<const std::uint8_t, kLightingRecordSize> record, std::size_t offset);
// The three bytes red, green, blue of `colour`.
std::array<std::uint8_t, 3> ColourBytes(Colour colour);

// The first 35 bytes of the default record: mode 1, brightness 8, speed 4, direction 0,
// multicolour on, colour white, every other field 0.
inline constexpr std::size_t kDefaultLightingRecordSize = 35;
std::array<std::uint8_t, kDefaultLightingRecordSize> DefaultLightingRecord();

}  // namespace rx::model
