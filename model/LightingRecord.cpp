/*
 * Turns the raw lighting record into a LightingState and supplies the default record. Decoding
 * writes into a state the caller already holds, so fields whose byte is not accepted keep their
 * earlier value.
 */
#include "model/LightingRecord.h"

#include <algorithm>

namespace rx::model {

// Reads three bytes without a range check, so the offset may be at most 39.
Colour ColourAt(std::span<const std::uint8_t, kLightingRecordSize> record, std::size_t offset) {
    return RgbColour(record[offset], record[offset + 1], record[offset + 2]);
}

std::array<std::uint8_t, 3> ColourBytes(Colour colour) {
    return {RedOf(colour), GreenOf(colour), BlueOf(colour)};
}

void DecodeLightingRecord(std::span<const std::uint8_t, kLightingRecordSize> record,
                          LightingState& state) {
    state.mode = record[kModeOffset];
    state.brightness = record[kBrightnessOffset];
    state.speed = record[kSpeedOffset];
    state.direction = record[kDirectionOffset];
    state.multicolour = record[kMulticolourOffset] != 0;
    state.colour = ColourAt(record, kColourOffset);
    state.referenceColour = ColourAt(record, kReferenceColourOffset);
    state.reportRate = std::min<int>(record[kReportRateOffset], kHighestReportRate);
    state.colourChoice = record[kColourChoiceOffset];
    const std::uint8_t sevenOption = record[kModeSevenOptionOffset];
    // Needs the mode decoded above. In any other mode the option keeps its earlier value.
    if (state.mode == kModeWithSevenOption && sevenOption <= 1) {
        state.modeSevenOption = sevenOption == 1;
    }
    // 0 sets A alone and 1 sets B alone. With a byte such as 5, a fresh state keeps both flags
    // false.
    const std::uint8_t trigger = record[kTriggerOffset];
    if (trigger <= 1) {
        state.triggerA = trigger == 0;
        state.triggerB = trigger == 1;
    }
    state.secondColour = ColourAt(record, kSecondColourOffset);
    state.secondMulticolour = record[kSecondMulticolourOffset] != 0;
    state.thirdColour = ColourAt(record, kThirdColourOffset);
    state.thirdMulticolour = record[kThirdMulticolourOffset] != 0;
}

// Fields not set here stay 0 from the initialiser. At 35 bytes the result is too short to pass to
// DecodeLightingRecord, which takes exactly 42.
std::array<std::uint8_t, kDefaultLightingRecordSize> DefaultLightingRecord() {
    std::array<std::uint8_t, kDefaultLightingRecordSize> record{};
    record[kModeOffset] = 1;
    record[kBrightnessOffset] = 8;
    record[kSpeedOffset] = 4;
    record[kDirectionOffset] = kSecondDirection;
    record[kMulticolourOffset] = 0xFF;
    record[kColourOffset] = 0xFF;
    record[kColourOffset + 1] = 0xFF;
    record[kColourOffset + 2] = 0xFF;
    return record;
}

}  // namespace rx::model
